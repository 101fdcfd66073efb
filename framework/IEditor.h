#pragma once

class IEventLoop;

// The plug-in's editor as the framework and the format adapters see it,
// whatever draws it: a window of fixed size showing the parameters' values.
// The framework owns it once attached (IPlugBase::AttachEditor).
//
// Threads: SetParamFromPlug may come from any thread (automation arrives on
// the audio thread) and only records the value; the editor shows it at its
// next refresh, on its own thread. Everything else runs on the host's UI
// thread.
class IEditor {
public:
  // Keys a host forwards to the editor; printable ASCII goes as itself.
  enum Key { kKeyEnter = 0x100, kKeyEscape, kKeyBackspace, kKeyDelete, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd };

  IEditor() = default;
  IEditor(const IEditor&) = delete;
  IEditor& operator=(const IEditor&) = delete;
  virtual ~IEditor() = default;

  // In pixels; fixed for the editor's life.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Records the parameter's normalised value for every control bound to it,
  // without waiting; nothing for an index no control shows.
  virtual void SetParamFromPlug(int paramIdx, double normalized) = 0;

  // Opens the editor's window inside parent (the platform's window handle),
  // driven by loop where the host owns the event loop (null where the
  // platform's own message pump drives it). False when no window was made.
  virtual bool OpenWindow(void* parent, IEventLoop* loop) = 0;
  // Closes it; nothing of it stays registered with the loop.
  virtual void CloseWindow() = 0;
  // A key the host forwards (a Key or printable ASCII): true when the editor
  // used it, which it does only while a value prompt is open.
  virtual bool OnHostKey(int key) = 0;
  // The host's view lost the keyboard focus: an open value prompt is cancelled.
  virtual void OnFocusLost() = 0;
};
