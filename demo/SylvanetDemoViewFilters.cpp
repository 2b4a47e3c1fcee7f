// CSylvanetDemoView's filter commands: "Show Files" and the hide rules of the item filter.
// Each flips one setting of the control and rebuilds the tree; the check marks read it back.
#include "SylvanetDemoView.h"

// The menu commands come in pairs: one handler hands a constant to a toggle helper, and its update
// partner hands the same constant to the check-mark helper for the same mask. Files, folders and
// drives each have a mask of their own inside m_ctrlTree. The view keeps no copy, so a mask
// changed elsewhere shows in the menu too. Show Files stands apart as a single flag. A new command
// needs both halves with the same constant, or its check mark reports another rule.
void CSylvanetDemoView::OnToolsShowFiles() { ToggleShowFiles(); }
void CSylvanetDemoView::OnUpdateToolsShowFiles(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_ctrlTree.m_bShowFiles ? 1 : 0); }
// The folder commands further down pass the same FILE_ATTRIBUTE_ values to a different mask, so
// hiding archived files leaves the archived-folders item unticked.
void CSylvanetDemoView::OnHideFilesArchived() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_ARCHIVE); }
void CSylvanetDemoView::OnUpdateHideFilesArchived(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_ARCHIVE); }
void CSylvanetDemoView::OnHideFilesCompressed() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_COMPRESSED); }
void CSylvanetDemoView::OnUpdateHideFilesCompressed(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_COMPRESSED); }
void CSylvanetDemoView::OnHideFilesHidden() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_HIDDEN); }
void CSylvanetDemoView::OnUpdateHideFilesHidden(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_HIDDEN); }
void CSylvanetDemoView::OnHideFilesSystem() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_SYSTEM); }
void CSylvanetDemoView::OnUpdateHideFilesSystem(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_SYSTEM); }
void CSylvanetDemoView::OnHideFilesTemporary() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_TEMPORARY); }
void CSylvanetDemoView::OnUpdateHideFilesTemporary(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_TEMPORARY); }
void CSylvanetDemoView::OnHideFilesEncrypted() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_ENCRYPTED); }
void CSylvanetDemoView::OnUpdateHideFilesEncrypted(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_ENCRYPTED); }
void CSylvanetDemoView::OnHideFilesOffline() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_OFFLINE); }
void CSylvanetDemoView::OnUpdateHideFilesOffline(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_OFFLINE); }
void CSylvanetDemoView::OnHideFilesReadOnly() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_READONLY); }
void CSylvanetDemoView::OnUpdateHideFilesReadOnly(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_READONLY); }
void CSylvanetDemoView::OnHideFilesReparsePoint() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_REPARSE_POINT); }
void CSylvanetDemoView::OnUpdateHideFilesReparsePoint(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_REPARSE_POINT); }
void CSylvanetDemoView::OnHideFilesSparse() { ToggleFileAttributeToHide(FILE_ATTRIBUTE_SPARSE_FILE); }
void CSylvanetDemoView::OnUpdateHideFilesSparse(CCmdUI* pCmdUI) { UpdateFileAttributeToHide(pCmdUI, FILE_ATTRIBUTE_SPARSE_FILE); }
// Drive constants are combined by bit operations, so each has to be a bit of its own. Results of
// the Windows GetDriveType call would not do: DRIVE_REMOVABLE is 2 and DRIVE_FIXED is 3, which
// share a bit.
void CSylvanetDemoView::OnHideDrivesRemovable() { ToggleDriveTypeToHide(DRIVE_TYPE_REMOVABLE); }
void CSylvanetDemoView::OnUpdateHideDrivesRemovable(CCmdUI* pCmdUI) { UpdateDriveTypeToHide(pCmdUI, DRIVE_TYPE_REMOVABLE); }
void CSylvanetDemoView::OnHideDrivesFixed() { ToggleDriveTypeToHide(DRIVE_TYPE_FIXED); }
void CSylvanetDemoView::OnUpdateHideDrivesFixed(CCmdUI* pCmdUI) { UpdateDriveTypeToHide(pCmdUI, DRIVE_TYPE_FIXED); }
void CSylvanetDemoView::OnHideDrivesRemote() { ToggleDriveTypeToHide(DRIVE_TYPE_REMOTE); }
void CSylvanetDemoView::OnUpdateHideDrivesRemote(CCmdUI* pCmdUI) { UpdateDriveTypeToHide(pCmdUI, DRIVE_TYPE_REMOTE); }
void CSylvanetDemoView::OnHideDrivesCDRom() { ToggleDriveTypeToHide(DRIVE_TYPE_CDROM); }
void CSylvanetDemoView::OnUpdateHideDrivesCDRom(CCmdUI* pCmdUI) { UpdateDriveTypeToHide(pCmdUI, DRIVE_TYPE_CDROM); }
void CSylvanetDemoView::OnHideDrivesRamDisk() { ToggleDriveTypeToHide(DRIVE_TYPE_RAMDISK); }
void CSylvanetDemoView::OnUpdateHideDrivesRamDisk(CCmdUI* pCmdUI) { UpdateDriveTypeToHide(pCmdUI, DRIVE_TYPE_RAMDISK); }
// File and folder helpers take the same DWORD, so calling the file variant here would still
// compile and would change the wrong mask.
void CSylvanetDemoView::OnHideFoldersArchived() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_ARCHIVE); }
void CSylvanetDemoView::OnUpdateHideFoldersArchived(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_ARCHIVE); }
void CSylvanetDemoView::OnHideFoldersCompressed() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_COMPRESSED); }
void CSylvanetDemoView::OnUpdateHideFoldersCompressed(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_COMPRESSED); }
void CSylvanetDemoView::OnHideFoldersHidden() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_HIDDEN); }
void CSylvanetDemoView::OnUpdateHideFoldersHidden(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_HIDDEN); }
void CSylvanetDemoView::OnHideFoldersSystem() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_SYSTEM); }
void CSylvanetDemoView::OnUpdateHideFoldersSystem(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_SYSTEM); }
void CSylvanetDemoView::OnHideFoldersTemporary() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_TEMPORARY); }
void CSylvanetDemoView::OnUpdateHideFoldersTemporary(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_TEMPORARY); }
void CSylvanetDemoView::OnHideFoldersEncrypted() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_ENCRYPTED); }
void CSylvanetDemoView::OnUpdateHideFoldersEncrypted(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_ENCRYPTED); }
void CSylvanetDemoView::OnHideFoldersOffline() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_OFFLINE); }
void CSylvanetDemoView::OnUpdateHideFoldersOffline(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_OFFLINE); }
void CSylvanetDemoView::OnHideFoldersReadOnly() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_READONLY); }
void CSylvanetDemoView::OnUpdateHideFoldersReadOnly(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_READONLY); }
void CSylvanetDemoView::OnHideFoldersReparsePoint() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_REPARSE_POINT); }
void CSylvanetDemoView::OnUpdateHideFoldersReparsePoint(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_REPARSE_POINT); }
void CSylvanetDemoView::OnHideFoldersSparse() { ToggleFolderAttributeToHide(FILE_ATTRIBUTE_SPARSE_FILE); }
void CSylvanetDemoView::OnUpdateHideFoldersSparse(CCmdUI* pCmdUI) { UpdateFolderAttributeToHide(pCmdUI, FILE_ATTRIBUTE_SPARSE_FILE); }

void CSylvanetDemoView::ToggleShowFiles()
{
    // This is a plain member without a setter, so nothing changes on screen until the rebuild that
    // follows.
    m_ctrlTree.m_bShowFiles = !m_ctrlTree.m_bShowFiles;
    m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::ToggleFileAttributeToHide(DWORD dwBit)
{
    // XOR flips the one bit and keeps the rest, so the same command switches a rule on and off.
    // With a mask of 0x6 (hidden and system), FILE_ATTRIBUTE_HIDDEN (0x2) gives 0x4, and the next
    // click gives 0x6 again.
    m_ctrlTree.SetFileAttributesToHide(m_ctrlTree.GetFileAttributesToHide() ^ dwBit);
    // Has to follow the setter: the other way round, the tree would be built with the old mask
    // while the menu already showed the new one.
    m_ctrlTree.PopulateTree();
}

// Expects a single bit in dwBit. A value with two bits would flip both, and the update helper
// would tick the item when either is set.
void CSylvanetDemoView::ToggleDriveTypeToHide(DWORD dwBit)
{
    m_ctrlTree.SetDriveTypesToHide(m_ctrlTree.GetDriveTypesToHide() ^ dwBit);
    m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::ToggleFolderAttributeToHide(DWORD dwBit)
{
    // Getter and setter must name the same mask; reading the file mask here would overwrite the
    // folder rules with the file rules.
    m_ctrlTree.SetFolderAttributesToHide(m_ctrlTree.GetFolderAttributesToHide() ^ dwBit);
    m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::UpdateFileAttributeToHide(CCmdUI* pCmdUI, DWORD dwBit)
{
    // The result is reduced to 1 or 0 because SetCheck takes 2 as the indeterminate state. Passing
    // the masked value itself would show FILE_ATTRIBUTE_HIDDEN (0x2) as half checked.
    pCmdUI->SetCheck((m_ctrlTree.GetFileAttributesToHide() & dwBit) ? 1 : 0);
}

void CSylvanetDemoView::UpdateDriveTypeToHide(CCmdUI* pCmdUI, DWORD dwBit)
{
    pCmdUI->SetCheck((m_ctrlTree.GetDriveTypesToHide() & dwBit) ? 1 : 0);
}

void CSylvanetDemoView::UpdateFolderAttributeToHide(CCmdUI* pCmdUI, DWORD dwBit)
{
    // With a folder mask of 0x22 (archive and hidden), the archive bit 0x20 gives a check mark,
    // while the system bit 0x4 gives 0 and none.
    pCmdUI->SetCheck((m_ctrlTree.GetFolderAttributesToHide() & dwBit) ? 1 : 0);
}
