/*
 * Removes and writes the product's registry entries. The clean-up deletes values before their
 * keys. The two writers each create a key first and then fill it through SetRegistryValue, which
 * writes only into an existing key. Each writer returns its first failure, so the install step
 * that calls it can ask Retry and run the whole writer again from its start.
 */
#include "wizard/engine/product_registry.h"

#include <string>
#include <utility>

#include "wizard/engine/registry_layer.h"
#include "wizard/model/setup_paths.h"
#include "wizard/model/wizard_window.h"

namespace wizard {

using platform::RegResult;
using platform::RegistryRoot;

void CleanUpEarlierInstall(platform::Registry& registry) {
  constexpr auto kUser = RegistryRoot::kCurrentUser;
  constexpr auto kMachine = RegistryRoot::kLocalMachine;
  constexpr auto kClasses = RegistryRoot::kClassesRoot;
  // Whatever is missing already, or refused, stays as it is: none of it stops the install.
  registry.DeleteValue(kUser, kSettingsKey, "STARTUP_PICTURE_PATH");
  registry.DeleteValue(kUser, kSettingsKey, "AUTORUN");
  registry.DeleteValue(kUser, kSettingsKey, "WINDOW_TITLEBAR_TEXT");
  // The earlier product wrote its run-once value under this spelling.
  registry.DeleteValue(kMachine, kRunOnceKey, "Quillen");
  // The empty name is the key's default value, which is where WriteContextMenuHandler writes the
  // class id.
  registry.DeleteValue(kClasses, kHandlerKey, "");
  registry.DeleteKey(kClasses, kHandlerKey);
  registry.DeleteKey(kUser, kSettingsKey);
  registry.DeleteValue(kMachine, kUninstallKey, "DisplayName");
  registry.DeleteValue(kMachine, kUninstallKey, "UninstallString");
  registry.DeleteKey(kMachine, kUninstallKey);
}

RegResult WriteContextMenuHandler(platform::Registry& registry) {
  const RegResult r = registry.CreateKey(RegistryRoot::kClassesRoot, kHandlerKey);
  if (r != RegResult::kOk) return r;
  return SetRegistryValue(registry, RegistryRoot::kClassesRoot, kHandlerKey, "", kHandlerClassId);
}

RegResult WriteUninstallRecord(platform::Registry& registry, const platform::Environment& env) {
  constexpr auto kMachine = RegistryRoot::kLocalMachine;
  const std::string site = std::string("http://") + kMakerHost;
  const std::pair<const char*, std::string> values[] = {
      {"DisplayName", "Quillon (1.0.2105.34041)"},
      {"UninstallString", SetupPath(env) + "\\uninstall.exe"},
      {"HelpLink", site + "/help"},
      {"Publisher", "Velmora Development Team"},
      // Text values, as the record has always carried them.
      {"VersionMajor", "1"},
      {"VersionMinor", "0"},
      {"URLUpdateInfo", site + "/updates.asp"},
  };
  // Every value below needs this key, because SetRegistryValue writes only into an existing key. A
  // failure here skips the whole loop and is returned as it is.
  RegResult r = registry.CreateKey(kMachine, kUninstallKey);
  for (const auto& [name, text] : values) {
    if (r != RegResult::kOk) break;
    r = SetRegistryValue(registry, kMachine, kUninstallKey, name, text);
  }
  return r;
}

}  // namespace wizard
