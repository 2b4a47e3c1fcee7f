// Resource and command ids of SylvanetDemo. The command ids double as the
// string-table ids of their status-bar prompts. Usable from C++ and from the resource script.
#pragma once

// Ties the resource script to the C++ code: menus, dialogs, handlers and prompts meet only through
// these numbers, so both sides must be rebuilt after a change. Resources use 100 to 132, and the
// menu commands run from 32773 (0x8005) to 32845 (0x804D). That keeps the commands below 0xE100,
// where the framework's standard commands in afxres.h begin, so the two sets cannot collide.
#define IDD_ABOUTBOX                    100
#define IDD_FILENAME_MASK               101
// Windows looks resources up by type and id together, so a menu, an icon and an accelerator table
// can all carry this number.
#define IDR_MAINFRAME                   128
#define IDR_SylvanetDemoTYPE            129
#define IDD_SELECTED_PATH               130
#define IDS_TOOLBAR                     132

// Lies among the resource ids without clashing with them, since a control id only has to be unique
// within its dialog.
#define IDC_MASK                        127
#define IDC_PATH                        1004
#define IDC_EXPAND                      1006

// Tools menu
#define ID_TOOLS_SHOWFILES              32773
#define ID_TOOLS_FILENAMEMASK           32774
#define ID_TOOLS_SETSELECTEDPATH        32776
#define ID_TOOLS_SETROOTFOLDER          32777

// Hide Drives popup
#define ID_HIDEDRIVES_REMOVABLE         32780
#define ID_HIDEDRIVES_FIXED             32781
#define ID_HIDEDRIVES_REMOTE            32782
#define ID_HIDEDRIVES_CDROM             32783
#define ID_HIDEDRIVES_RAMDISK           32784

// Hide Files popup
#define ID_HIDEFILES_ARCHIVED           32785
#define ID_HIDEFILES_COMPRESSED         32786
#define ID_HIDEFILES_HIDDEN             32787
#define ID_HIDEFILES_SYSTEM             32788
#define ID_HIDEFILES_TEMPORARY          32789
#define ID_HIDEFILES_ENCRYPTED          32790
#define ID_HIDEFILES_OFFLINE            32791
#define ID_HIDEFILES_READONLY           32792
#define ID_HIDEFILES_REPARSEPOINT       32793
#define ID_HIDEFILES_SPARSE             32794

// Hide Folders popup
#define ID_HIDEFOLDERS_ARCHIVED         32795
// The folder ids follow the order of the file ids at a distance of 10: compressed files are 32786
// and compressed folders 32796.
#define ID_HIDEFOLDERS_COMPRESSED       32796
#define ID_HIDEFOLDERS_HIDDEN           32797
#define ID_HIDEFOLDERS_SYSTEM           32798
#define ID_HIDEFOLDERS_TEMPORARY        32799
#define ID_HIDEFOLDERS_ENCRYPTED        32800
#define ID_HIDEFOLDERS_OFFLINE          32801
#define ID_HIDEFOLDERS_READONLY         32802
#define ID_HIDEFOLDERS_REPARSEPOINT     32803
#define ID_HIDEFOLDERS_SPARSE           32804

// Style popup: control styles
#define ID_STYLE_HASEXPANDOS            32809
#define ID_STYLE_HASLINES               32810
#define ID_STYLE_SINGLECLICKEXPAND      32811
#define ID_STYLE_FULLROWSELECT          32812
#define ID_STYLE_SPRINGEXPAND           32813
#define ID_STYLE_HORIZONTALSCROLL       32814
#define ID_STYLE_ROOTHASEXPANDO         32815
#define ID_STYLE_SHOWSELECTIONALWAYS    32816
#define ID_STYLE_NOINFOTIP              32817
#define ID_STYLE_EVENHEIGHT             32818
#define ID_STYLE_NOREPLACEOPEN          32819
#define ID_STYLE_RICHTOOLTIP            32820
#define ID_STYLE_BORDER                 32821
#define ID_STYLE_FAVORITESMODE          32822
#define ID_STYLE_AUTOHSCROLL            32823
#define ID_STYLE_FADEINOUTEXPANDOS      32824
#define ID_STYLE_EMPTYTEXT              32825
// The numbering skips 32826; command ids have to be unique, not consecutive.
#define ID_STYLE_PARTIALCHECKBOXES      32827
#define ID_STYLE_EXCLUSIONCHECKBOXES    32828
#define ID_STYLE_DIMMEDCHECKBOXES       32829
#define ID_STYLE_NOINDENTCHECKS         32830
#define ID_STYLE_ALLOWJUNCTIONS         32831
#define ID_STYLE_SHOWTABSBUTTON         32832
#define ID_STYLE_SHOWDELETEBUTTON       32833
#define ID_STYLE_SHOWREFRESHBUTTON      32834

// Style popup: extended styles
#define ID_STYLE2_INTERRUPTNOTIFICATIONS    32835
// Continues the count of the control styles. The id says nothing about the style bit, which the
// handler supplies.
#define ID_STYLE2_SHOWNULLSPACEMENU         32836
#define ID_STYLE2_DISPLAYPADDING            32837
#define ID_STYLE2_DISPLAYPINNEDONLY         32838
#define ID_STYLE2_NOSINGLETONAUTOEXPAND     32839
#define ID_STYLE2_NEVERINSERTNONENUMERATED  32840

// Go and View menus
#define ID_GO_UPONELEVEL                32844
#define ID_VIEW_REFRESH                 32845
