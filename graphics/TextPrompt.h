#pragma once

#include <string>

// The text of an open value prompt and its caret: at most kMaxLength
// characters, printable ASCII only.
class TextPrompt {
public:
  static constexpr int kMaxLength = 31;

  // The start text is cut to kMaxLength and opens selected, so that the first
  // key typed replaces the old value, as text boxes do; the caret goes to its end.
  void Start(const std::string& text);
  // The text as another editor (a platform's edit box) has it now; the
  // text the prompt started with stays what Changed() compares with.
  void Replace(const std::string& text);
  // False (and no change) when the text is full or c is not printable. A
  // selected text is replaced.
  bool Insert(int c);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();

  const std::string& Text() const { return mText; }
  int Caret() const { return mCaret; }
  bool IsSelected() const { return mSelected; }
  // Whether the text differs from the one the prompt started with.
  bool Changed() const { return mText != mStartText; }

private:
  std::string mText;
  std::string mStartText;
  int mCaret = 0;
  // The whole text, from the opening until the first key.
  bool mSelected = false;
};
