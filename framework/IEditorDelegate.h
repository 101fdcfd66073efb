#pragma once

#include <optional>
#include <string>

// What an editor needs of the plug-in it edits. IPlugBase implements it (a
// separate UI process may implement it over its own link to the plug-in);
// every call comes from the editor's thread. Indices that name no parameter
// are ignored (and read as 0 or an empty text).
class IEditorDelegate {
public:
  virtual ~IEditorDelegate() = default;

  // A gesture on the parameter starts: the host hears of it first.
  virtual void BeginInformHostOfParamChange(int paramIdx) = 0;
  // An editor edit: sets the parameter from the normalised value, tells the
  // host and runs the plug-in's handler, all under the plug-in mutex.
  virtual void SetParameterFromGUI(int paramIdx, double normalized) = 0;
  virtual void EndInformHostOfParamChange(int paramIdx) = 0;

  virtual double GetParamNormalized(int paramIdx) const = 0;
  // The display text of the parameter's current value.
  virtual std::string GetParamDisplayText(int paramIdx) const = 0;
  // The display text the parameter would show at a normalised value (a
  // control's own, while it is held).
  virtual std::string GetParamDisplayTextFor(int paramIdx, double normalized) const = 0;
  // The normalised value a typed text stands for, read as the host's own
  // text call reads it; none when the text holds no value.
  virtual std::optional<double> ParamTextToNormalized(int paramIdx, const std::string& text) const = 0;

  // A right press on a control bound to the parameter, at editor pixels
  // (x, y): the host's context menu, where the host offers one.
  virtual void PopupHostContextMenuForParam(int paramIdx, int x, int y) = 0;
};
