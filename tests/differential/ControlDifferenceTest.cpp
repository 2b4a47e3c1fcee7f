// One table of client scripts, each run against our namespace tree control and against Wine's
// own (explorerframe's) in this process. Their transcripts (answers, out values, the sink's
// events in order, the messages that change the tree view) must agree except where the table
// lists a difference with its reason; an unlisted difference fails, and so does a listed one
// that no longer shows.
#include "ClientTranscript.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <algorithm>
#include <functional>

namespace {

constexpr NSTCSTYLE kStyle = NSTCS_HASEXPANDOS | NSTCS_ROOTHASEXPANDO | NSTCS_SHOWSELECTIONALWAYS;

// A stretch of the transcripts where they part: the lines only ours has, and those only
// Wine's has, each joined with " | ".
struct Difference {
    std::string ours;
    std::string wines;
    std::string reason;
};

struct Script {
    const char* name;
    NSTCSTYLE style;
    std::function<void(Client&)> run;
    std::vector<Difference> differences;
};

// GoogleTest names a failing case by its script.
void PrintTo(const Script& script, std::ostream* out)
{
    *out << script.name;
}

// The same folder for both runs of a script, so that names agree.
void addFiles(TempTree& files)
{
    files.add(L"a\\inner\\");
    files.add(L"a\\x.txt");
    files.add(L"b\\y.txt");
    files.add(L"c.txt");
}

std::vector<std::string> transcriptOf(Implementation which, const Script& script, const TempTree& files)
{
    RecordingSink sink;
    RecordingFilter filter;
    filter.answers[L"b"] = S_FALSE;
    auto& log = sink.log;
    {
        ParentWindow parent;
        ComRef<INameSpaceTreeControl2> control;
        const HRESULT created = createControl(which, control.put());
        EXPECT_EQ(which == Implementation::Ours ? 1 : 0, ShellTreeLiveObjects()) << "the control is " << implementationName(which);
        log.push_back("CoCreateInstance = " + hex(created));
        if (FAILED(created))
            return log;
        RECT rect = {0, 0, 300, 400};
        const HRESULT initialized = control->Initialize(parent.get(), &rect, script.style);
        log.push_back("Initialize " + hex(script.style) + " = " + hex(initialized));
        HWND tree = treeOf(control.get());
        if (tree)
            recordTreeMessages(tree, &log);
        Client client(control.get(), tree, sink, filter, files);
        if (SUCCEEDED(initialized)) {
            client.advise();
            script.run(client);
            client.unadvise(client.cookie);
        }
        control.reset();
        client.settle();
        log.push_back("released; sink refs " + std::to_string(sink.refs));
    }
    PumpMessages();
    log.push_back("window destroyed; sink refs " + std::to_string(sink.refs));
    EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";

    // Both runs share the folder; its own name is written as the scripts write it.
    const std::string root = Narrow(nameOf(files.item().get()));
    for (auto& line : log)
        for (size_t at; (at = line.find(root)) != std::string::npos;)
            line.replace(at, root.size(), "(root)");
    return log;
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; ++i)
        text += (text.empty() ? "" : " | ") + lines[i];
    return text;
}

// The stretches where two transcripts part, from their longest common subsequence.
std::vector<Difference> differencesBetween(const std::vector<std::string>& ours, const std::vector<std::string>& wines)
{
    const size_t n = ours.size(), m = wines.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = ours[i] == wines[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<Difference> found;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && ours[i] == wines[j]) {
            ++i, ++j;
            continue;
        }
        const size_t fromOurs = i, fromWines = j;
        while ((i < n || j < m) && !(i < n && j < m && ours[i] == wines[j])) {
            if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1]))
                ++i;
            else
                ++j;
        }
        found.push_back({joined(ours, fromOurs, i), joined(wines, fromWines, j), ""});
    }
    return found;
}

std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text)
        result += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return result + "\"";
}

const Difference* listedAs(const std::vector<Difference>& listed, const Difference& seen)
{
    for (const auto& difference : listed)
        if (difference.ours == seen.ours && difference.wines == seen.wines)
            return &difference;
    return nullptr;
}

class ControlDifference : public testing::TestWithParam<Script> {};

TEST_P(ControlDifference, AgreesWithWinesControlExceptWhereListed)
{
    const Script& script = GetParam();
    TempTree files;
    addFiles(files);
    const auto ours = transcriptOf(Implementation::Ours, script, files);
    const auto wines = transcriptOf(Implementation::Wines, script, files);
    const auto seen = differencesBetween(ours, wines);

    std::string unlisted;
    for (const auto& difference : seen)
        if (!listedAs(script.differences, difference))
            unlisted += "    {" + quoted(difference.ours) + ",\n     " + quoted(difference.wines) + ", \"\"},\n";
    std::string gone;
    for (const auto& difference : script.differences)
        if (!listedAs(seen, difference))
            gone += "    ours: " + difference.ours + "\n    Wine's: " + difference.wines + "\n";
    EXPECT_TRUE(unlisted.empty() && gone.empty())
        << "differences not listed:\n" << unlisted << "listed differences that no longer show:\n" << gone
        << "ours:\n  " << joined(ours, 0, ours.size()) << "\nWine's:\n  " << joined(wines, 0, wines.size());
}

// ---- Why the controls differ: each reason says what ours follows

// Windows: the first expansion of an item, with nothing selected yet, selects it and fires one
// OnSelectionChanged (measured); Wine's control selects nothing there.
const std::string kFirstExpansionSelects = "first expansion selects";
// What a client reads back (selection, rows) follows from that first selection.
const std::string kSelectionReadBack = "reads follow the first selection";
// The item filter's documentation: IncludeItem decides whether an item is shown. Wine's control
// never asks the filter given to AppendRoot.
const std::string kNoFilter = "Wine's control never asks the filter";
// Wine's control never calls INameSpaceTreeControlCustomDraw, which the documentation has the
// control call as it draws the tree.
const std::string kNoCustomDraw = "Wine's control never calls custom draw";
// Wine's control has no check-box states: GetItemCustomState and SetItemCustomState answer
// E_NOTIMPL, where the documentation has them read and set the check box's state image.
const std::string kNoCheckBoxes = "Wine's control has no check-box states";
// NSTCS_PARTIALCHECKBOXES is documented to add a third state to the check boxes; Wine's control
// takes the style, but its tree view keeps the plain three state images.
const std::string kNoCheckBoxKinds = "Wine's control has no partly checked boxes";
// Windows reads a disabled row back as NSTCIS_DISABLED (measured: an item reads NSTCIS_EXPANDED |
// NSTCIS_BOLD | NSTCIS_DISABLED); Wine's control sets TVIS_EX_DISABLED but never reads it.
const std::string kDisabledReadBack = "Wine's control never reads NSTCIS_DISABLED";
// OnItemStateChanging/OnItemStateChanged are documented as called before and after an item's
// state changes; ours calls them when the user's key or click changes a row's selection or
// expansion (a client's own TVM_ messages fire neither, as measured on Windows). Wine's control
// never calls them.
const std::string kStateEventsFromInput = "Wine's control never fires the state events";
// OnBeforeExpand/OnAfterExpand are documented for an item being expanded; Wine's control also
// fires them when the user collapses a row, where ours reports a state change.
const std::string kCollapseEvents = "Wine's control fires the expand events for a collapse";
// With nothing selected, the tree view selects its first row as a click gives it the focus;
// with ours that row was selected already by its first expansion.
const std::string kFocusSelects = "the focus selects the first row";
// Windows' events come from the tree view's own notices (measured), so OnItemDeleted follows
// the TVM_DELETEITEM that sends TVN_DELETEITEM; Wine's control fires it before it deletes.
const std::string kDeleteOrder = "Wine's control fires OnItemDeleted before the row goes";
// RemoveAllRoots takes ours' roots last to first and Wine's first to last; the documentation
// fixes no order and Windows' was not measured.
const std::string kRemoveAllOrder = "the roots go in another order";
// GetNextItem for an item the tree holds no row of: ours looks it up in the folder rows not yet
// listed (listing them fires the expand events) and answers E_FAIL; Wine's control answers
// E_INVALIDARG at once. Windows' answer was not measured.
const std::string kNextItemLoads = "ours lists a folder to look an item up";
// CollapseAll: Wine's control sends a collapse to every row, files and rows never expanded
// included; ours to the rows that were expanded. The rows end collapsed either way.
const std::string kCollapseAllEveryRow = "Wine's control collapses every row";
// Ours clears the tree view's drop highlight as its window goes, in case a drag left one;
// nothing a client reads changes.
const std::string kDropHighlight = "ours clears the drop highlight as it goes";

// The check boxes a style gives: the tree view's state images, and the states a client sets
// and reads back (2 checked, 3 partly checked).
void checkBoxStates(Client& c)
{
    c.append(L"", NSTCRS_EXPANDED);
    const HIMAGELIST images = TreeView_GetImageList(c.tree, TVSIL_STATE);
    c.say("state images " + std::to_string(images ? ImageList_GetImageCount(images) : 0));
    for (int set : {2, 3}) {
        c.answer("SetItemCustomState a " + std::to_string(set), c.control->SetItemCustomState(c.item(L"a").get(), set));
        int custom = -1;
        c.answer("GetItemCustomState a", c.control->GetItemCustomState(c.item(L"a").get(), &custom));
        c.say("custom state " + std::to_string(custom));
    }
}

// Each script runs after Create, Initialize with its style and TreeAdvise, and is followed by
// TreeUnadvise with the cookie, the control's release and the window's destruction.
const std::vector<Script> kScripts = {
    {"ExpandedRoot", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.rows();
         c.roots();
         c.selection();
         c.state(L"");
         c.state(L"a");
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"rows: (root)*+ -a -b -c.txt",
       "rows: (root)+ -a -b -c.txt",
       kSelectionReadBack},
      {"GetSelectedItems -> (root) = 0x0 | GetItemState (root) -> 0x3 = 0x0",
       "GetSelectedItems -> = 0x80004005 | GetItemState (root) -> 0x2 = 0x0",
       kSelectionReadBack},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"FilteredRoot", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED, true);
         c.rows();
         std::vector<std::wstring> asked = c.filter.offered;
         std::sort(asked.begin(), asked.end());
         std::string names;
         for (const auto& name : asked)
             names += " " + Narrow(name);
         c.say("filter asked:" + names);
     },
     {
      {"",
       "OnItemAdded b",
       kNoFilter},
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"rows: (root)*+ -a -c.txt | filter asked: a b c.txt",
       "rows: (root)+ -a -b -c.txt | filter asked:",
       kNoFilter},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"StatesSetOneByOne", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_VISIBLE);
         c.rows();
         c.setState(L"", NSTCIS_EXPANDED, NSTCIS_EXPANDED);
         c.rows();
         c.setState(L"a", NSTCIS_SELECTED, NSTCIS_SELECTED);
         c.state(L"a");
         c.setState(L"a", NSTCIS_BOLD, NSTCIS_BOLD);
         c.state(L"a");
         c.setState(L"a", 0xffff & ~NSTCIS_DISABLED, 0);
         c.state(L"a");
         c.setState(L"", NSTCIS_EXPANDED, 0);
         c.state(L"");
         c.rows();
         c.setState(L"", NSTCIS_EXPANDED, NSTCIS_EXPANDED);
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"rows: (root)*+ -a -b -c.txt",
       "rows: (root)+ -a -b -c.txt",
       kSelectionReadBack},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"StatePairs", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         const std::pair<NSTCITEMSTATE, NSTCITEMSTATE> pairs[] = {
             {NSTCIS_SELECTED, NSTCIS_SELECTED},
             {NSTCIS_SELECTEDNOEXPAND, NSTCIS_SELECTEDNOEXPAND},
             {NSTCIS_EXPANDED, NSTCIS_EXPANDED},
             {NSTCIS_EXPANDED, 0},
             {0xffff, NSTCIS_EXPANDED},
             {NSTCIS_DISABLED, NSTCIS_DISABLED},
             {NSTCIS_SELECTED | NSTCIS_DISABLED, NSTCIS_SELECTED},
             {0xffff, 0},
         };
         for (const auto& [mask, flags] : pairs) {
             c.setState(L"b", mask, flags);
             c.state(L"b");
         }
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"GetItemState b -> 0xa = 0x0",
       "GetItemState b -> 0x2 = 0x0",
       kDisabledReadBack},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"RootsInsertedAndRemoved", kStyle,
     [](Client& c) {
         c.append(L"a", NSTCRS_VISIBLE);
         c.append(L"c.txt", NSTCRS_VISIBLE);
         c.insert(0, L"b", NSTCRS_VISIBLE);
         c.insert(9, L"a\\inner", NSTCRS_VISIBLE);
         c.roots();
         c.rows();
         c.remove(L"b");
         c.remove(L"a\\x.txt");
         c.roots();
         c.removeAll();
         c.removeAll();
         c.roots();
         c.rows();
     },
     {
      {"TVM_DELETEITEM b",
       "",
       kDeleteOrder},
      {"",
       "TVM_DELETEITEM b",
       kDeleteOrder},
      {"TVM_DELETEITEM inner | OnItemDeleted inner root | TVM_DELETEITEM c.txt | OnItemDeleted c.txt root | TVM_DELETEITEM a",
       "",
       kDeleteOrder + " " + kRemoveAllOrder},
      {"",
       "TVM_DELETEITEM a | OnItemDeleted c.txt root | TVM_DELETEITEM c.txt | OnItemDeleted inner root | TVM_DELETEITEM inner",
       kDeleteOrder + " " + kRemoveAllOrder},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"SecondExpandedRoot", kStyle,
     [](Client& c) {
         c.append(L"a", NSTCRS_EXPANDED);
         c.append(L"b", NSTCRS_EXPANDED);
         c.selection();
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 a | OnSelectionChanged 1 a",
       "",
       kFirstExpansionSelects},
      {"GetSelectedItems -> a = 0x0 | rows: a*+ -inner -x.txt b+ -y.txt",
       "GetSelectedItems -> = 0x80004005 | rows: a+ -inner -x.txt b+ -y.txt",
       kSelectionReadBack},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"TreeViewMessagesFromTheClient", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_VISIBLE);
         c.treeExpand(L"", TVE_EXPAND);
         c.treeSelect(L"a");
         c.treeExpand(L"", TVE_COLLAPSE);
         c.treeExpand(L"", TVE_EXPAND);
         c.selection();
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"KeysTheSinkLetsThrough", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.setState(L"a", NSTCIS_SELECTED, NSTCIS_SELECTED);
         for (UINT vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_LEFT, VK_END, VK_HOME}) {
             c.key(vk);
             c.selection();
         }
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"OnItemStateChanging b 1 1 | OnItemStateChanged a 1 0 | OnItemStateChanged b 1 1",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging b 2 2",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanged b 2 2",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging y.txt 1 1 | OnItemStateChanged b 1 0 | OnItemStateChanged y.txt 1 1",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging b 1 1 | OnItemStateChanged y.txt 1 0 | OnItemStateChanged b 1 1",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging b 2 0 | OnItemStateChanged b 2 0",
       "OnBeforeExpand b | OnAfterExpand b",
       kCollapseEvents},
      {"OnItemStateChanging c.txt 1 1 | OnItemStateChanged b 1 0 | OnItemStateChanged c.txt 1 1",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging (root) 1 1 | OnItemStateChanged c.txt 1 0 | OnItemStateChanged (root) 1 1",
       "",
       kStateEventsFromInput},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"KeysTheSinkAnswers", kStyle,
     [](Client& c) {
         c.sink.keyAnswers[VK_DOWN] = E_NOTIMPL;
         c.sink.keyAnswers[VK_END] = S_OK;
         c.append(L"", NSTCRS_EXPANDED);
         c.setState(L"a", NSTCIS_SELECTED, NSTCIS_SELECTED);
         c.key(VK_DOWN);
         c.selection();
         c.key(VK_END);
         c.selection();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"OnItemStateChanging c.txt 1 1 | OnItemStateChanged a 1 0 | OnItemStateChanged c.txt 1 1",
       "",
       kStateEventsFromInput},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"Clicks", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.clickExpando(L"a");
         c.rows();
         c.clickLabel(L"c.txt");
         c.selection();
         c.clickExpando(L"a");
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"OnItemStateChanging a 2 2",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanged a 2 2",
       "OnSelectionChanged 1 (root)",
       kStateEventsFromInput + " " + kFocusSelects},
      {"OnItemStateChanging c.txt 1 1 | OnItemStateChanged (root) 1 0 | OnItemStateChanged c.txt 1 1",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanging a 2 0 | OnItemStateChanged a 2 0",
       "OnBeforeExpand a | OnAfterExpand a",
       kCollapseEvents},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"ClicksTheSinkAnswersSOK", kStyle,
     [](Client& c) {
         c.sink.answerAll = S_OK;
         c.append(L"", NSTCRS_EXPANDED);
         c.clickExpando(L"a");
         c.clickLabel(L"c.txt");
         c.selection();
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"OnItemStateChanging a 2 2",
       "",
       kStateEventsFromInput},
      {"OnItemStateChanged a 2 2",
       "OnSelectionChanged 1 (root)",
       kStateEventsFromInput + " " + kFocusSelects},
      {"OnItemStateChanging c.txt 1 1 | OnItemStateChanged (root) 1 0 | OnItemStateChanged c.txt 1 1",
       "",
       kStateEventsFromInput},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"RectanglesAndHitTests", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.rect(L"");
         c.rect(L"a");
         c.rect(L"c.txt");
         c.hitTestCentreOf(L"a");
         c.hitTestCentreOf(L"c.txt");
         c.hitTestAt({0, 0}, "(0,0)");
         c.hitTestAt({5, 390}, "below the rows");
         c.hitTestAt({-5, -5}, "outside");
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"NextItems", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         for (NSTCGNI how : {NSTCGNI_NEXT, NSTCGNI_NEXTVISIBLE, NSTCGNI_PREV, NSTCGNI_PREVVISIBLE, NSTCGNI_PARENT,
                             NSTCGNI_CHILD, NSTCGNI_FIRSTVISIBLE, NSTCGNI_LASTVISIBLE})
             c.next(L"a", how);
         c.next(L"", NSTCGNI_PREV);
         c.next(L"", NSTCGNI_CHILD);
         c.next(L"c.txt", NSTCGNI_NEXT);
         c.next(L"a\\x.txt", NSTCGNI_NEXT);
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"OnBeforeExpand a | OnItemAdded inner | OnItemAdded x.txt | TVM_EXPAND 0x2 a | OnAfterExpand a | GetNextItem a\\x.txt 0 -> (null) = 0x80004005",
       "GetNextItem a\\x.txt 0 -> (null) = 0x80070057",
       kNextItemLoads},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"UnadviseWithAnotherNumber", kStyle,
     [](Client& c) {
         c.unadvise(c.cookie + 1);
         c.append(L"", NSTCRS_EXPANDED);
         c.unadvise(c.cookie);
         c.unadvise(c.cookie);
     },
     {
      {"TVM_SELECTITEM 0x9 (root)",
       "",
       kFirstExpansionSelects},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"CustomDraw", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.paint();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"custom draw called",
       "custom draw not called",
       kNoCustomDraw},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"CheckBoxes", kStyle | NSTCS_CHECKBOXES,
     checkBoxStates,
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"TVM_SETITEM mask=0x8 a stateMask=0xf000 state=0x2000 | SetItemCustomState a 2 = 0x0 | GetItemCustomState a = 0x0 | custom state 2 | TVM_SETITEM mask=0x8 a stateMask=0xf000 state=0x3000 | SetItemCustomState a 3 = 0x0 | GetItemCustomState a = 0x0 | custom state 3",
       "SetItemCustomState a 2 = 0x80004001 | GetItemCustomState a = 0x80004001 | custom state -1 | SetItemCustomState a 3 = 0x80004001 | GetItemCustomState a = 0x80004001 | custom state -1",
       kNoCheckBoxes},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"PartialCheckBoxes", kStyle | NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES, checkBoxStates,
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"state images 4 | TVM_SETITEM mask=0x8 a stateMask=0xf000 state=0x2000 | SetItemCustomState a 2 = 0x0 | GetItemCustomState a = 0x0 | custom state 2 | TVM_SETITEM mask=0x8 a stateMask=0xf000 state=0x3000 | SetItemCustomState a 3 = 0x0 | GetItemCustomState a = 0x0 | custom state 3",
       "state images 3 | SetItemCustomState a 2 = 0x80004001 | GetItemCustomState a = 0x80004001 | custom state -1 | SetItemCustomState a 3 = 0x80004001 | GetItemCustomState a = 0x80004001 | custom state -1",
       kNoCheckBoxKinds + " " + kNoCheckBoxes},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"ControlStyles", kStyle,
     [](Client& c) {
         NSTCSTYLE style = 0;
         c.answer("GetControlStyle", c.control->GetControlStyle(0xffffffff, &style));
         c.say("style " + hex(style));
         c.answer("SetControlStyle HASLINES", c.control->SetControlStyle(NSTCS_HASLINES, NSTCS_HASLINES));
         c.answer("GetControlStyle", c.control->GetControlStyle(0xffffffff, &style));
         c.say("style " + hex(style));
         NSTCSTYLE2 style2 = NSTCS2_DEFAULT;
         c.answer("GetControlStyle2", c.control->GetControlStyle2(static_cast<NSTCSTYLE2>(0xffffffff), &style2));
         c.say("style2 " + hex(style2));
         c.answer("SetControlStyle2 DISPLAYPADDING",
                  c.control->SetControlStyle2(NSTCS2_DISPLAYPADDING, NSTCS2_DISPLAYPADDING));
         c.answer("GetControlStyle2", c.control->GetControlStyle2(static_cast<NSTCSTYLE2>(0xffffffff), &style2));
         c.say("style2 " + hex(style2));
     },
     {
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"CollapseAllAndEnsureVisible", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.setState(L"a", NSTCIS_EXPANDED, NSTCIS_EXPANDED);
         c.answer("EnsureItemVisible a\\x.txt", c.control->EnsureItemVisible(c.item(L"a\\x.txt").get()));
         c.answer("CollapseAll", c.control->CollapseAll());
         c.rows();
     },
     {
      {"TVM_SELECTITEM 0x9 (root) | OnSelectionChanged 1 (root)",
       "",
       kFirstExpansionSelects},
      {"",
       "TVM_EXPAND 0x1 inner | TVM_EXPAND 0x1 x.txt | TVM_EXPAND 0x1 b | TVM_EXPAND 0x1 c.txt",
       kCollapseAllEveryRow},
      {"rows: (root)* -a --inner --x.txt -b -c.txt",
       "rows: (root) -a --inner --x.txt -b -c.txt",
       kSelectionReadBack},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
    {"ItemsTheTreeDoesNotHold", kStyle,
     [](Client& c) {
         c.append(L"a", NSTCRS_EXPANDED);
         c.state(L"b");
         c.setState(L"b", NSTCIS_SELECTED, NSTCIS_SELECTED);
         c.next(L"b", NSTCGNI_NEXT);
         c.remove(L"b");
         c.answer("EnsureItemVisible b", c.control->EnsureItemVisible(c.item(L"b").get()));
         RECT rect = {};
         c.answer("GetItemRect b", c.control->GetItemRect(c.item(L"b").get(), &rect));
     },
     {
      {"TVM_SELECTITEM 0x9 a | OnSelectionChanged 1 a",
       "",
       kFirstExpansionSelects},
      {"TVM_SELECTITEM 0x8 (none)",
       "",
       kDropHighlight},
     }},
};

// Names whose order Windows' file-system folders and Wine's CompareIDs disagree on: Windows
// reads runs of digits as numbers (StrCmpLogicalW), Wine compares the names as text.
const wchar_t* const kNumberedNames[] = {L"file10", L"file2", L"File3", L"file1", L"v1.10", L"v1.9",
                                         L"x01", L"x1a", L"dir10\\", L"dir9\\", L"Dir100\\"};

// The row line of a folder's children in the given order, as `Client::rows` writes it.
std::string rowsLine(std::vector<std::wstring> names, const std::function<bool(const std::wstring&, const std::wstring&)>& before,
                     const std::string& rootMarks)
{
    const auto folderFirst = [&before](const std::wstring& a, const std::wstring& b) {
        const bool folderA = a.back() == L'\\', folderB = b.back() == L'\\';
        return folderA != folderB ? folderA : before(a, b);
    };
    std::stable_sort(names.begin(), names.end(), folderFirst);
    std::string line = "rows: (root)" + rootMarks;
    for (std::wstring name : names) {
        if (name.back() == L'\\')
            name.pop_back();
        line += " -" + Narrow(name);
    }
    return line;
}

// Ours orders a file-system folder as Windows does, by StrCmpLogicalW; Wine's control shows its
// folder's CompareIDs order (folders first in both). The expected rows are made from both
// comparisons, not written out.
TEST(ControlDifferenceOrder, OursFollowsStrCmpLogicalWhereWinesComparesText)
{
    TempTree files;
    std::vector<std::wstring> names;
    for (const wchar_t* name : kNumberedNames) {
        files.add(name);
        names.push_back(name);
    }
    ComRef<IShellFolder> folder;
    ASSERT_EQ(S_OK, files.item()->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(folder.put())));
    const auto compareIDs = [&folder](const std::wstring& a, const std::wstring& b) {
        PIDLIST_RELATIVE first = nullptr, second = nullptr;
        std::wstring nameA = a, nameB = b;
        if (nameA.back() == L'\\')
            nameA.pop_back();
        if (nameB.back() == L'\\')
            nameB.pop_back();
        folder->ParseDisplayName(nullptr, nullptr, &nameA[0], nullptr, &first, nullptr);
        folder->ParseDisplayName(nullptr, nullptr, &nameB[0], nullptr, &second, nullptr);
        const HRESULT hr = first && second ? folder->CompareIDs(0, first, second) : E_FAIL;
        ILFree(first);
        ILFree(second);
        return SUCCEEDED(hr) && static_cast<short>(HRESULT_CODE(hr)) < 0;
    };
    const auto logical = [](const std::wstring& a, const std::wstring& b) {
        return StrCmpLogicalW(a.c_str(), b.c_str()) < 0;
    };
    const std::string windows = rowsLine(names, logical, "*+");
    const std::string wines = rowsLine(names, compareIDs, "+");
    ASSERT_NE(rowsLine(names, logical, "+"), wines) << "the names no longer show the difference";

    // The rows each control shows; the events that add them come in the same orders.
    const Script script = {"NumberedNames", kStyle, [](Client& c) {
                               c.append(L"", NSTCRS_EXPANDED);
                               c.rows();
                           }, {}};
    const auto rowsOf = [&script, &files](Implementation which) {
        for (const auto& line : transcriptOf(which, script, files))
            if (line.rfind("rows: ", 0) == 0)
                return line;
        return std::string("(no rows)");
    };
    EXPECT_EQ(windows, rowsOf(Implementation::Ours)) << "ours orders as StrCmpLogicalW";
    EXPECT_EQ(wines, rowsOf(Implementation::Wines)) << "Wine's control orders as its CompareIDs";
}

std::string scriptName(const testing::TestParamInfo<Script>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ControlDifference, testing::ValuesIn(kScripts), scriptName);

} // namespace
