// The message dialog queue and its drawing. The queue lives on the UI thread; workers reach it by
// posting, and wait on a future of their own.
#include "ui/dialogs.h"

#include <imgui.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>

#include "ui/loop.h"
#include "ui/loop_control.h"
#include "ui/widgets.h"
#include "util/log.h"

namespace ui {
namespace {

struct Pending {
  MessageOptions opts;
  std::function<void(int)> done;
  // Set by a waiting worker that gave up (the loop is shutting down): the dialog is dropped.
  std::shared_ptr<std::atomic<bool>> abandoned;
  // The button with the focus ring, which Enter presses; -1 for none. Starts on the default.
  int focus = -2;
};

struct Queue {
  std::deque<Pending> items;
  bool shown = false;
};

Queue& queue() {
  static Queue q;
  return q;
}

void enqueue(Pending p) {
  queue().items.push_back(std::move(p));
  requestFrame();
}

// Takes the front dialog off the queue before its callback runs, so the callback may queue
// another one.
void finish(int button) {
  Queue& q = queue();
  if (q.items.empty()) return;
  Pending p = std::move(q.items.front());
  q.items.pop_front();
  if (p.done) p.done(button);
  requestFrame();
}

const char* iconOf(MessageType t) {
  switch (t) {
    case MessageType::Error: return "error";
    case MessageType::Warning: return "warning";
    case MessageType::Question: return "question";
    case MessageType::Info: break;
  }
  return "info";
}

Color colorOf(MessageType t) {
  const Theme& th = theme();
  switch (t) {
    case MessageType::Error: return th.Danger;
    case MessageType::Warning: return th.Warning;
    case MessageType::Question:
    case MessageType::Info: break;
  }
  return th.Accent;
}

bool keyPressed(ImGuiKey key, bool repeat) {
  const int k = ImGui::GetKeyIndex(key);
  return k >= 0 && ImGui::IsKeyPressed(k, repeat);
}

// The keys of the top dialog: Tab / Shift+Tab and Right / Left move the focus between the buttons
// (wrapping around), Enter presses the focused one. Escape is the modal layer's (cancel).
void dialogKeys(int count, int* focus, int* pressed) {
  if (!layerOnTop() || count <= 0) return;
  const ImGuiIO& io = ImGui::GetIO();
  int step = 0;
  if (keyPressed(ImGuiKey_Tab, true)) step = io.KeyShift ? -1 : 1;
  if (keyPressed(ImGuiKey_RightArrow, true)) step = 1;
  if (keyPressed(ImGuiKey_LeftArrow, true)) step = -1;
  if (step != 0) {
    *focus = *focus < 0 ? (step > 0 ? 0 : count - 1) : (*focus + step + count) % count;
    requestFrame();
  }
  if (*focus >= 0 && (keyPressed(ImGuiKey_Enter, false) || keyPressed(ImGuiKey_KeyPadEnter, false))) *pressed = *focus;
}

// The dialog's content; `pressed` receives a button index when one is clicked or its key pressed.
// `focus` is the focused button, moved by the keys.
Node dialogContent(const MessageOptions& o, int* focus, int* pressed) {
  const Theme& t = theme();
  std::vector<Node> texts;
  TextStyle title;
  title.size = 15;
  title.weight = Weight::Bold;
  title.wrap = Wrap::Words;
  if (!o.title.empty()) texts.push_back(text(o.title, title));
  TextStyle body;
  body.wrap = Wrap::Words;
  if (!o.message.empty()) texts.push_back(text(o.message, body));
  TextStyle detail;
  detail.size = 12;
  detail.wrap = Wrap::Words;
  detail.color = t.TextMuted;
  if (!o.detail.empty()) texts.push_back(text(o.detail, detail));

  std::vector<Node> footer;
  footer.push_back(spacer());
  for (int i = 0; i < int(o.buttons.size()); ++i) {
    ButtonOptions bo;
    bo.id = "message-button-" + std::to_string(i);
    bo.minWidth = 76;
    bo.focusRing = i == *focus;
    if (i == o.destructiveButton) bo.kind = ButtonKind::Danger;
    else if (i == o.defaultButton) bo.kind = ButtonKind::Primary;
    footer.push_back(button(o.buttons[size_t(i)], bo, [pressed, i] { *pressed = i; }));
  }
  // The keys act while this dialog is the top layer.
  const int count = int(o.buttons.size());
  Node keys = leaf({}, [](float) { return Size{}; }, [count, focus, pressed](const Rect&) { dialogKeys(count, focus, pressed); });
  footer.push_back(std::move(keys));

  Box textCol;
  textCol.grow = 1;
  textCol.shrink = 1;
  textCol.gap = 6;
  textCol.align = Align::Stretch;
  Box top;
  top.gap = 14;
  top.alignSelf = Align::Stretch;
  Box bottom;
  bottom.gap = 8;
  bottom.align = Align::Center;
  bottom.alignSelf = Align::Stretch;
  Box outer;
  outer.gap = 18;
  outer.padding = Insets{20, 20, 16, 20};
  outer.align = Align::Stretch;
  return column(outer, {row(top, {icon(iconOf(o.type), 28, colorOf(o.type)), column(textCol, std::move(texts))}),
                        row(bottom, std::move(footer))});
}

}  // namespace

MessageOptions normalized(MessageOptions o) {
  if (o.buttons.empty()) o.buttons.push_back("OK");
  int n = int(o.buttons.size());
  if (o.defaultButton < 0 || o.defaultButton >= n) o.defaultButton = -1;
  if (o.cancelButton < 0 || o.cancelButton >= n) o.cancelButton = n - 1;
  if (o.destructiveButton >= n) o.destructiveButton = -1;
  return o;
}

int showMessage(MessageOptions opts) {
  opts = normalized(std::move(opts));
  const int cancel = opts.cancelButton;
  if (onUiThread()) {
    util::logf("showMessage 在界面线程上调用，无法等待: %s", opts.title);
    enqueue(Pending{std::move(opts), {}, nullptr});
    return cancel;
  }
  if (loop::shuttingDown()) return cancel;
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  post([opts = std::move(opts), answer, abandoned]() mutable {
    enqueue(Pending{std::move(opts), [answer](int b) { answer->set_value(b); }, abandoned});
  });
  // The loop has no shutdown callback for us: wake up now and then to notice it.
  while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (loop::shuttingDown()) {
      abandoned->store(true);
      return cancel;
    }
  }
  try {
    return result.get();
  } catch (const std::future_error&) {
    return cancel;
  }
}

void showMessageAsync(MessageOptions opts, std::function<void(int)> done) {
  Pending p{normalized(std::move(opts)), std::move(done), nullptr};
  if (onUiThread()) {
    enqueue(std::move(p));
    return;
  }
  auto shared = std::make_shared<Pending>(std::move(p));
  post([shared] { enqueue(std::move(*shared)); });
}

void messageDialogLayer() {
  Queue& q = queue();
  while (!q.items.empty() && q.items.front().abandoned && q.items.front().abandoned->load()) q.items.pop_front();
  q.shown = !q.items.empty();
  int pressed = -1;
  Node content;
  if (q.shown) {
    Pending& front = q.items.front();
    if (front.focus == -2) front.focus = front.opts.defaultButton;
    content = dialogContent(front.opts, &front.focus, &pressed);
  }
  ModalOptions mo;
  mo.width = 440;
  mo.outsideClick = OutsideClick::Report;
  LayerEvent ev = modalLayer("message-dialog", &q.shown, std::move(content), mo);
  if (q.items.empty()) return;
  if (ev == LayerEvent::Escape) pressed = q.items.front().opts.cancelButton;
  // A click beside a message dialog answers nothing: it stays until a button is chosen.
  if (pressed >= 0) finish(pressed);
}

size_t queuedMessages() { return queue().items.size(); }

}  // namespace ui
