// The items of this system's ID lists, for the shell's own sources (not exported).
#pragma once

#include "Shell/Shell.h"

#include <string>
#include <vector>

namespace Velmora::ShellDetail {

struct Item {
    BYTE kind = 0;
    std::u16string text;
};

// The items of a well-formed list; false (and `items` as it was) for a null or malformed one.
bool ItemsOf(LPCITEMIDLIST list, std::vector<Item>& items);
// A new list in task memory; null when it would be too long or memory runs out.
LPITEMIDLIST MakeList(const std::vector<Item>& items);
// The home folder (HOME when it is absolute, else "/").
std::u16string HomeFolder();
// The picture objects of one item (GetUIObjectOf): `icon` its SHELL_ICON_ index (a file's alone has
// a picture), `location` its path or drive root.
HRESULT CreatePictureObject(int icon, const std::u16string& location, REFIID iid, void** object);
// The process's system image list of 16-pixel (`small`) or 32-pixel icons, made at the first call;
// null when it cannot be made.
DWORD_PTR SystemImageList(bool small);

} // namespace Velmora::ShellDetail
