/*
 * Edits one short line of text, keeping the caret between 0 and the text's length. While the text
 * is selected, typing or deleting replaces all of it, and a caret key only drops the selection.
 */
#include "graphics/TextPrompt.h"

void TextPrompt::Start(const std::string& text) {
  Replace(text);
  // Taken after filtering, so characters dropped or cut by Replace() do not count as a change.
  mStartText = mText;
}

void TextPrompt::Replace(const std::string& text) {
  mText.clear();
  for (char c : text) {
    if (static_cast<int>(mText.size()) == kMaxLength) {
      break;
    }
    if (c >= 32 && c <= 126) {
      mText.push_back(c);
    }
  }
  mCaret = static_cast<int>(mText.size());
  mSelected = !mText.empty();
}

bool TextPrompt::Insert(int c) {
  if (c < 32 || c > 126) {
    return false;
  }
  // Cleared before the length check, so a full but selected text still accepts a key.
  if (mSelected) {
    mText.clear();
    mCaret = 0;
    mSelected = false;
  }
  if (static_cast<int>(mText.size()) >= kMaxLength) {
    return false;
  }
  mText.insert(mText.begin() + mCaret, static_cast<char>(c));
  ++mCaret;
  return true;
}

void TextPrompt::Backspace() {
  if (mSelected) {
    // Also puts the caret at 0 and ends the selection.
    Replace(std::string());
    return;
  }
  if (mCaret > 0) {
    mText.erase(static_cast<std::size_t>(--mCaret), 1);
  }
}

void TextPrompt::Delete() {
  if (mSelected) {
    Replace(std::string());
    return;
  }
  if (mCaret < static_cast<int>(mText.size())) {
    mText.erase(static_cast<std::size_t>(mCaret), 1);
  }
}

void TextPrompt::Left() {
  if (mSelected) {
    mSelected = false;
    mCaret = 0;
    return;
  }
  if (mCaret > 0) {
    --mCaret;
  }
}

void TextPrompt::Right() {
  mSelected = false;
  if (mCaret < static_cast<int>(mText.size())) {
    ++mCaret;
  }
}

void TextPrompt::Home() {
  mSelected = false;
  mCaret = 0;
}

void TextPrompt::End() {
  mSelected = false;
  mCaret = static_cast<int>(mText.size());
}
