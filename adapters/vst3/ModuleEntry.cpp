// The module's exported entry points. Linked directly into the module (an
// object in a static library that nothing references would not be linked).
#include "adapters/vst3/PluginFactory.h"

#include <atomic>

namespace {

// Hosts may nest entry and exit calls; only the first entry initialises.
std::atomic<int> gEntryCount{0};

// One step, so that two threads leaving at once cannot take the count below
// zero. True for the call that took it to zero.
bool LeaveOnce() {
  int count = gEntryCount.load();
  while (count > 0 && !gEntryCount.compare_exchange_weak(count, count - 1)) {
  }
  return count == 1;
}

}  // namespace

#if defined(_WIN32)
#include "graphics/IGraphicsWin.h"

#include <windows.h>

namespace {
HINSTANCE gInstance = nullptr;
}

// Windows loader lock held: record the handle and do nothing else.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gInstance = instance;
  }
  return TRUE;
}

// Host's thread, once after LoadLibrary: every instance made from then on
// gets the handle recorded at attach time, through which its editor finds the
// images among the module's resources.
extern "C" __declspec(dllexport) bool InitDll() {
  if (gEntryCount++ == 0) {
    PluginFactory::SetModuleHandle(gInstance);
  }
  return true;
}

// Host's thread, before FreeLibrary. The editor's window class points into
// this module's code: once the host is done with the module it must not
// outlive it, or a later window of that class would run code that is gone.
extern "C" __declspec(dllexport) bool ExitDll() {
  if (LeaveOnce()) {
    UnregisterEditorWindowClass();
  }
  return true;
}

// Host's thread, any number of times; no lock.
extern "C" __declspec(dllexport) vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
  return PluginFactory::Acquire();
}

#else

#define FENDLE_EXPORT extern "C" __attribute__((visibility("default")))

// Host's thread, after dlopen, with the dlopen handle; does what InitDll does
// on Windows.
FENDLE_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
  if (gEntryCount++ == 0) {
    PluginFactory::SetModuleHandle(sharedLibraryHandle);
  }
  return true;
}

// Host's thread, before dlclose.
FENDLE_EXPORT bool ModuleExit() {
  LeaveOnce();
  return true;
}

// Host's thread, any number of times; no lock. Each call hands the caller one
// reference to the module's single factory.
FENDLE_EXPORT vst3::IPluginFactory* GetPluginFactory() { return PluginFactory::Acquire(); }

#endif
