// A shared object that loads but is no VST3 module: it exports a factory
// function and nothing else.
extern "C" __attribute__((visibility("default"))) void* GetPluginFactory() { return nullptr; }
