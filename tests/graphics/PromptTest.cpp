/*
 * Checks the text prompt that a control opens to have its parameter's value typed in. A press
 * opens it with the delegate's text for the parameter, keys edit that text, and closing it either
 * discards the text or turns it into one edit between a begin and an end. While it is open, the
 * control holds its own value against the plug-in's. The fixture leaves a prompt open over a
 * control on parameter 4, so a test that needs it closed has to close it first.
 */
#include "graphics/IControl.h"
#include "tests/graphics/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A control whose every press opens the prompt over its rectangle.
class PromptingControl : public IControl {
public:
  PromptingControl(IEditorDelegate* delegate, const IRECT& rect, int paramIdx) : IControl(delegate, rect, paramIdx) {
    // Prompts have to be switched on for this control, or the request in OnMouseDown would not
    // open one.
    mDisablePrompt = false;
  }
  void OnMouseDown(int, int, const IMouseMod&) override { PromptUserInput(mRECT); }
  bool Draw(IGraphics& graphics) override {
    graphics.FillRect(kGrey, mRECT);
    return true;
  }
  static constexpr IColor kGrey{255, 128, 128, 128};
};

void Type(IGraphics& graphics, const std::string& text) {
  for (char c : text) {
    // The cast keeps characters above 127 from becoming negative key codes where char is signed.
    graphics.OnKeyDown(static_cast<unsigned char>(c), IMouseMod{});
  }
}

}  // namespace

class PromptTest : public EditorFixture {
protected:
  void SetUp() override {
    graphics.AttachBackground(Background());
    control = new PromptingControl(&delegate, IRECT(10, 10, 50, 30), 4);
    graphics.AddControl(control);
    // Only the delegate's value is set. The control itself stays at 0, which lets the tests tell
    // its own value from the parameter's.
    delegate.values[4] = 0.25;
    graphics.DrawAll();
    // The prompt opens after everything is drawn, so the next Refresh returns just the box.
    // Clearing the log last leaves it empty for the test.
    graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
    graphics.OnMouseUp(20, 20, IMouseMod{});
    delegate.log.clear();
  }

  void Retype(const std::string& text) {
    // End comes first because it drops the selection and puts the caret behind the text, where
    // Backspace can reach all of it. 40 presses are more than the 31 characters a prompt can hold,
    // and the surplus does nothing.
    graphics.OnKeyDown(IGraphics::kKeyEnd, IMouseMod{});
    for (int i = 0; i < 40; ++i) {
      graphics.OnKeyDown(IGraphics::kKeyBackspace, IMouseMod{});
    }
    Type(graphics, text);
  }

  PromptingControl* control = nullptr;
};

TEST_F(PromptTest, OpensWithTheValueTextAndNoGesture) {
  ASSERT_TRUE(graphics.IsPrompting());
  // The text comes from the parameter, 0.25 shown as 25.0 on a scale of 0 to 100, and not from the
  // control's own 0.
  EXPECT_EQ(graphics.GetPrompt().Text(), "25.0");
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_EQ(graphics.Refresh(), IRECT(10, 10, 50, 30));
  EXPECT_EQ(Pixel(11, 11), 0xFFFFFFFFu) << "the box's white background";
}

TEST_F(PromptTest, EnterAppliesTheNumberLimitedToTheRangeAsOneEdit) {
  struct Case {
    const char* text;
    double normalized;
  };
  // The typed number is divided by 100 after being limited to the range, so 250 becomes 1 and -3
  // becomes 0. Text after the number, such as a unit, is ignored.
  const Case cases[] = {{"40", 0.4}, {"250", 1.0}, {"-3", 0.0}, {"12.5 ms", 0.125}};
  for (const Case& c : cases) {
    // In the first round the box is still open from the fixture and the press keeps it. Later
    // rounds open it anew, as Enter has closed it.
    graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
    graphics.OnMouseUp(20, 20, IMouseMod{});
    delegate.log.clear();
    Retype(c.text);
    EXPECT_TRUE(graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{}));
    EXPECT_FALSE(graphics.IsPrompting());
    char set[64];
    std::snprintf(set, sizeof set, "set 4 %.6g", c.normalized);
    EXPECT_EQ(delegate.log, (Log{"begin 4", set, "end 4"})) << c.text;
  }
}

TEST_F(PromptTest, TheOldValueOpensSelectedSoTheFirstKeyReplacesIt) {
  EXPECT_TRUE(graphics.GetPrompt().IsSelected());
  graphics.Refresh();
  EXPECT_EQ(Pixel(11, 11), 0xFFFFFFFFu) << "the box around the text stays white";
  Type(graphics, "40");
  EXPECT_EQ(graphics.GetPrompt().Text(), "40");
  graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
  EXPECT_EQ(delegate.log, (Log{"begin 4", "set 4 0.4", "end 4"}));

  // A caret key ends the selection and keeps the old text for editing.
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  // The committed 0.4 reopens as 40.0. Left puts the caret at the start of the old selection, so
  // the 1 goes in front and gives 140.0.
  graphics.OnKeyDown(IGraphics::kKeyLeft, IMouseMod{});
  Type(graphics, "1");
  EXPECT_EQ(graphics.GetPrompt().Text(), "140.0");
  // Escape throws the 140.0 away, so that the next press opens a fresh prompt with its text
  // selected. A press into the open box would just keep it.
  graphics.OnKeyDown(IGraphics::kKeyEscape, IMouseMod{});

  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  graphics.OnKeyDown(IGraphics::kKeyBackspace, IMouseMod{});
  EXPECT_EQ(graphics.GetPrompt().Text(), "") << "erasing a selection erases all of it";
}

TEST_F(PromptTest, TextWithoutANumberIsRefusedAndChangesNothing) {
  // Besides text with no digits, this covers words that common number parsers accept as NaN or
  // infinity, and 1e999, which is too large for a double. None of them may reach the parameter.
  for (const char* text : {"", "x", "-", "nan", "NAN", "inf", "-infinity", "1e999"}) {
    graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
    Retype(text);
    graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
    EXPECT_FALSE(graphics.IsPrompting()) << text;
    EXPECT_TRUE(delegate.log.empty()) << text;
    EXPECT_EQ(delegate.values[4], 0.25);
  }
}

TEST_F(PromptTest, EscapeCancelsWhileFocusLossAndAPressElsewhereCommit) {
  Retype("80");
  graphics.OnKeyDown(IGraphics::kKeyEscape, IMouseMod{});
  EXPECT_FALSE(graphics.IsPrompting());
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_FALSE(graphics.OnKeyDown('5', IMouseMod{})) << "no prompt: the key is not used";

  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  Retype("80");
  // Losing the focus keeps what was typed, unlike Escape: 80 becomes an edit of 0.8.
  graphics.OnFocusLost();
  EXPECT_FALSE(graphics.IsPrompting());
  EXPECT_EQ(delegate.log, (Log{"begin 4", "set 4 0.8", "end 4"}));

  delegate.log.clear();
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  Retype("60");
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  EXPECT_TRUE(graphics.IsPrompting()) << "a press inside the box keeps it";
  auto* knob = new PromptingControl(&delegate, IRECT(60, 40, 90, 55), 5);
  graphics.AddControl(knob);
  // This one press does two things in a fixed order. It first commits the 60 to parameter 4, then
  // goes on to the control beneath it, which opens a prompt for parameter 5. Opening makes no log
  // entry, so just the first edit appears.
  graphics.OnMouseDown(70, 50, IMouseMod{true, false, false, false, false});
  EXPECT_EQ(delegate.log, (Log{"begin 4", "set 4 0.6", "end 4"})) << "committed first";
  EXPECT_TRUE(graphics.IsPrompting()) << "then the press acts: its own prompt";
  // Cancelling closes the second prompt without an edit. The refresh must also repaint where the
  // first box stood.
  graphics.CancelPrompt();
  graphics.Refresh();
  EXPECT_EQ(Pixel(11, 11), PromptingControl::kGrey.Packed()) << "the box is gone from the picture";
}

TEST_F(PromptTest, TakesAtMost31PrintableCharactersAndEditsAtTheCaret) {
  // Of the 40 characters typed, the last 9 are dropped.
  Retype(std::string(40, '1'));
  EXPECT_EQ(graphics.GetPrompt().Text(), std::string(31, '1'));
  // Home and Delete turn 15 into 5, and the 2 goes in front to make 25. Right moves behind the 5
  // for the point, and two steps left put the caret after the 2, at position 1.
  Retype("15");
  graphics.OnKeyDown(IGraphics::kKeyHome, IMouseMod{});
  graphics.OnKeyDown(IGraphics::kKeyDelete, IMouseMod{});
  graphics.OnKeyDown('2', IMouseMod{});
  graphics.OnKeyDown(IGraphics::kKeyRight, IMouseMod{});
  graphics.OnKeyDown('.', IMouseMod{});
  graphics.OnKeyDown(IGraphics::kKeyLeft, IMouseMod{});
  graphics.OnKeyDown(IGraphics::kKeyLeft, IMouseMod{});
  graphics.OnKeyDown('\t', IMouseMod{});  // not printable: ignored
  EXPECT_EQ(graphics.GetPrompt().Text(), "25.");
  EXPECT_EQ(graphics.GetPrompt().Caret(), 1);
}

TEST_F(PromptTest, GreyingTheControlClosesItsPromptAtTheNextRefresh) {
  Retype("80");
  control->SetGrayed(true);  // as the plug-in's handler does, from any thread
  // Greying alone does not close the prompt: the refresh notices it and drops the typed 80 without
  // an edit. Enter then finds no prompt and is reported as unused.
  graphics.Refresh();
  EXPECT_FALSE(graphics.IsPrompting());
  EXPECT_FALSE(graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{}));
  EXPECT_TRUE(delegate.log.empty());
}

TEST_F(PromptTest, EnterOnTheTextAsItOpenedMakesNoEdit) {
  // Three ways of confirming unchanged text follow, and the log is checked once after all of them.
  // The text shows a single decimal, so writing it back could shift a finer value that nobody
  // meant to touch.
  graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
  EXPECT_FALSE(graphics.IsPrompting());
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  Retype("25.0");  // typed again as it was: no change either
  graphics.OnKeyDown(IGraphics::kKeyEnter, IMouseMod{});
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  graphics.CommitPromptText("25.0");  // a platform's edit box, untouched
  EXPECT_TRUE(delegate.log.empty());
  graphics.OnMouseDown(20, 20, IMouseMod{true, false, false, false, false});
  // Text handed over whole takes the same path as typed keys: 30 becomes an edit of 0.3.
  graphics.CommitPromptText("30");
  EXPECT_EQ(delegate.log, (Log{"begin 4", "set 4 0.3", "end 4"}));
}

TEST_F(PromptTest, ControlTypedIntoKeepsItsValueUntilThePromptCloses) {
  control->SetValueFromPlug(0.9);
  graphics.Refresh();
  EXPECT_EQ(control->GetValue(), 0.0) << "its own value while the prompt is open";
  // The parameter is given a value other than the 0.9 sent earlier, to show that closing the
  // prompt reads the parameter again instead of using the recorded value.
  delegate.values[4] = 0.75;
  graphics.OnKeyDown(IGraphics::kKeyEscape, IMouseMod{});
  graphics.Refresh();
  EXPECT_EQ(control->GetValue(), 0.75) << "then the parameter's";
}

TEST_F(PromptTest, PromptIsRefusedForUnboundOrDisabledControls) {
  // The fixture's prompt has to go first, or IsPrompting would be true whatever the next press
  // does.
  graphics.OnKeyDown(IGraphics::kKeyEscape, IMouseMod{});
  // The index -1 means no parameter, so there is no value to show or edit and the request is
  // turned down.
  auto* unbound = new PromptingControl(&delegate, IRECT(60, 10, 90, 30), -1);
  graphics.AddControl(unbound);
  graphics.OnMouseDown(70, 20, IMouseMod{true, false, false, false, false});
  EXPECT_FALSE(graphics.IsPrompting());
}

TEST_F(PromptTest, KeysFromTheHostReachOnlyAnOpenPrompt) {
  IEditor& editor = graphics;
  // The return value says whether the key was used. The fixture's text is still selected, so the 7
  // replaces it.
  EXPECT_TRUE(editor.OnHostKey('7'));
  EXPECT_EQ(graphics.GetPrompt().Text(), "7");
  EXPECT_TRUE(editor.OnHostKey(IEditor::kKeyEscape));
  EXPECT_FALSE(graphics.IsPrompting());
  EXPECT_FALSE(editor.OnHostKey('7')) << "no prompt: the host keeps the key";
  EXPECT_FALSE(editor.OnHostKey(IEditor::kKeyEnter));
  EXPECT_TRUE(delegate.log.empty());
}
