// One table of client scripts, each run against our namespace tree control and against Wine's
// own (explorerframe's) in this process. Their transcripts (answers, out values, the sink's
// events in order, the messages that change the tree view) must agree except where the table
// lists a difference with its reason; an unlisted difference fails, and so does a listed one
// that no longer shows.
#include "ClientTranscript.h"
#include <gtest/gtest.h>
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
    pump();
    log.push_back("window destroyed; sink refs " + std::to_string(sink.refs));
    EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";

    // Both runs share the folder; its own name is written as the scripts write it.
    const std::string root = narrow(nameOf(files.item().get()));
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
     {}},
    {"FilteredRoot", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED, true);
         c.rows();
         std::vector<std::wstring> asked = c.filter.offered;
         std::sort(asked.begin(), asked.end());
         std::string names;
         for (const auto& name : asked)
             names += " " + narrow(name);
         c.say("filter asked:" + names);
     },
     {}},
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
     {}},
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
     {}},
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
     {}},
    {"SecondExpandedRoot", kStyle,
     [](Client& c) {
         c.append(L"a", NSTCRS_EXPANDED);
         c.append(L"b", NSTCRS_EXPANDED);
         c.selection();
         c.rows();
     },
     {}},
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
     {}},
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
     {}},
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
     {}},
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
     {}},
    {"ClicksTheSinkAnswersSOK", kStyle,
     [](Client& c) {
         c.sink.answerAll = S_OK;
         c.append(L"", NSTCRS_EXPANDED);
         c.clickExpando(L"a");
         c.clickLabel(L"c.txt");
         c.selection();
         c.rows();
     },
     {}},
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
     {}},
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
     {}},
    {"UnadviseWithAnotherNumber", kStyle,
     [](Client& c) {
         c.unadvise(c.cookie + 1);
         c.append(L"", NSTCRS_EXPANDED);
         c.unadvise(c.cookie);
         c.unadvise(c.cookie);
     },
     {}},
    {"CustomDraw", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.paint();
     },
     {}},
    {"CheckBoxes", kStyle | NSTCS_CHECKBOXES,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         int custom = -1;
         c.answer("GetItemCustomState a", c.control->GetItemCustomState(c.item(L"a").get(), &custom));
         c.say("custom state " + std::to_string(custom));
         c.answer("SetItemCustomState a 2", c.control->SetItemCustomState(c.item(L"a").get(), 2));
         c.answer("GetItemCustomState a", c.control->GetItemCustomState(c.item(L"a").get(), &custom));
         c.say("custom state " + std::to_string(custom));
     },
     {}},
    {"PartialCheckBoxes", kStyle | NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES, [](Client& c) { c.append(L"", NSTCRS_EXPANDED); },
     {}},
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
     {}},
    {"CollapseAllAndEnsureVisible", kStyle,
     [](Client& c) {
         c.append(L"", NSTCRS_EXPANDED);
         c.setState(L"a", NSTCIS_EXPANDED, NSTCIS_EXPANDED);
         c.answer("EnsureItemVisible a\\x.txt", c.control->EnsureItemVisible(c.item(L"a\\x.txt").get()));
         c.answer("CollapseAll", c.control->CollapseAll());
         c.rows();
     },
     {}},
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
     {}},
};

std::string scriptName(const testing::TestParamInfo<Script>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ControlDifference, testing::ValuesIn(kScripts), scriptName);

} // namespace
