// Message dialogs drawn in the window: an icon for the type, a title, a message, an optional
// detail, and buttons left to right with a default and a cancel button (Escape). The focus ring
// starts on the default button; Tab / Shift+Tab and Right / Left move it, Enter presses it. Queued
// dialogs show one at a time, oldest first. A worker calls showMessage and blocks until the user
// answers (the UI thread never blocks); UI code calls showMessageAsync with a callback. The view
// of the window calls messageDialogLayer() once per frame, after its own content.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ui {

enum class MessageType { Error, Info, Warning, Question };

struct MessageOptions {
  MessageType type = MessageType::Info;
  std::string title{};
  std::string message{};
  std::string detail{};                // smaller and muted below the message; may be empty
  std::vector<std::string> buttons{};  // left to right; empty: a single "OK"
  int defaultButton = 0;               // focused at first, so Enter presses it; -1 for none
  int cancelButton = -1;               // pressed by Escape and at shutdown; -1: the last button
  int destructiveButton = -1;          // drawn in the danger colour; -1 for none
};

// The buttons and indices as the dialog will use them: at least one button, an out-of-range
// default becomes "none", an out-of-range cancel becomes the last button.
MessageOptions normalized(MessageOptions opts);

// From a worker thread: shows the dialog and waits for the answer, the index of the pressed
// button. Returns the cancel button when the loop shuts down first. Called on the UI thread it
// cannot wait: it logs, queues the dialog without a caller and returns the cancel button.
int showMessage(MessageOptions opts);

// From any thread: queues the dialog; `done` (may be empty) runs on the UI thread with the index
// of the pressed button.
void showMessageAsync(MessageOptions opts, std::function<void(int)> done = {});

// Draws the front dialog, if any, as a modal layer. UI thread, once per frame.
void messageDialogLayer();

// Dialogs waiting or showing (UI thread).
size_t queuedMessages();

}  // namespace ui
