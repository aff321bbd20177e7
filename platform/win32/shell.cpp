/*
 * Gives the shell backend two services: special-folder paths and shortcut files. Shell starts COM
 * for the calling thread and undoes it on destruction, but only if the start succeeded. Object
 * finds a folder's index by its name, and kFolderIds turns that index into a shell folder id,
 * because both tables keep one order. ShellLink only records the target and the icon until Save
 * creates the COM link object, so Save needs COM started on its thread.
 */
#include "platform/win32/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/text.h"

namespace platform::win32 {
namespace {

// The folder ids behind the collection's names, in the collection's order.
const int kFolderIds[kSpecialFolderCount] = {
    CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_STARTMENU, CSIDL_COMMON_PROGRAMS,
    CSIDL_COMMON_STARTUP,          CSIDL_DESKTOPDIRECTORY, CSIDL_APPDATA,
    CSIDL_PRINTHOOD,               CSIDL_TEMPLATES,        CSIDL_FONTS,
    CSIDL_NETHOOD,                 CSIDL_STARTMENU,        CSIDL_SENDTO,
    CSIDL_RECENT,                  CSIDL_STARTUP,          CSIDL_FAVORITES,
    CSIDL_PERSONAL,                CSIDL_PROGRAMS,
};

// The first pass gives a count that includes the terminating zero, and the resize drops that zero.
// For "abc", n is 4 and the result holds 3 characters. If the count fails, n is 0, the
// one-character buffer is filled by nothing and cut back to empty.
std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
  wide.resize(wide.size() - 1);
  return wide;
}

// Releases a COM interface on every path out.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // Gives a creating call the pointer's own address, so it must be used while `p` is still null;
  // an interface already held would be overwritten without a Release.
  void** out() { return reinterpret_cast<void**>(&p); }
};

class ShellLink : public platform::Shortcut {
 public:
  explicit ShellLink(std::string path) : path_(std::move(path)) {}
  void SetIconLocation(const std::string& file) override { icon_ = file; }
  void SetTargetPath(const std::string& file) override { target_ = file; }
  // An empty icon or target is left unset. Only creating the link, getting IPersistFile and saving
  // decide the answer.
  bool Save() override {
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.out())))
      return false;
    if (!icon_.empty()) link->SetIconLocation(icon_.c_str(), 0);
    if (!target_.empty()) link->SetPath(target_.c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out()))) return false;
    return SUCCEEDED(file->Save(Wide(path_).c_str(), TRUE));
  }

 private:
  std::string path_, target_, icon_;
};

class Object : public platform::ShellObject {
 public:
  // Names match whatever their case, and the first match's index goes to the index overload.
  std::optional<std::string> SpecialFolder(const std::string& name) override {
    for (int i = 0; i < kSpecialFolderCount; ++i)
      if (EqualsNoCase(name, kSpecialFolderNames[i])) return SpecialFolder(i);
    return std::nullopt;
  }

  std::optional<std::string> SpecialFolder(int index) override {
    if (index < 0 || index >= kSpecialFolderCount) return std::nullopt;
    char path[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, kFolderIds[index], nullptr, SHGFP_TYPE_CURRENT, path)))
      return std::nullopt;
    return std::string(path);
  }

  std::unique_ptr<platform::Shortcut> CreateShortcut(const std::string& path) override {
    return std::make_unique<ShellLink>(path);
  }
};

}  // namespace

Shell::Shell() { comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

Shell::~Shell() {
  if (comStarted_) CoUninitialize();
}

std::unique_ptr<platform::ShellObject> Shell::CreateShellObject() { return std::make_unique<Object>(); }

}  // namespace platform::win32
