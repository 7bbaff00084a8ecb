/*
 * Turns snippet text into a node tree and expands it into text with tab-stop ranges. Parser is a
 * recursive-descent reader over one cursor: sequence reads text and escapes, dollar reads the
 * $-forms and recurses into sequence for placeholder and default bodies, and the first error
 * message is kept. Expander first indexes the first placeholder or choice of each stop number,
 * then emit walks the tree appending to one string and recording each stop's ranges within a byte,
 * range and step budget. Past the budget the unexpanded source comes back as plain text.
 */
#include "syntax/snippet.h"

#include <algorithm>
#include <map>
#include <set>

#include "util/format.h"

namespace syntax {

namespace {

// Each placeholder or variable default nests one more sequence call; a body deeper than this fails
// instead of growing the stack.
constexpr int kMaxDepth = 64;

bool isVarStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isVarChar(char c) { return isVarStart(c) || (c >= '0' && c <= '9'); }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  util::Result<Snippet> run() {
    Snippet out;
    if (!sequence(out.nodes, 0, Until::End)) return util::fail(error_);
    out.source = std::string(s_);
    return out;
  }

 private:
  enum class Until { End, Brace };

  bool fail(std::string message) {
    // Only the first message is kept; outer levels that then return false leave it unchanged.
    if (error_.empty()) error_ = util::format("snippet: %s at byte %d", message, static_cast<int64_t>(i_));
    return false;
  }

  void appendText(std::vector<SnippetNode>& nodes, std::string_view text) {
    if (text.empty()) return;
    // Adjacent text merges, so "a\$b" gives one Text node "a$b".
    if (!nodes.empty() && nodes.back().kind == SnippetNode::Kind::Text) {
      nodes.back().text += text;
      return;
    }
    SnippetNode n;
    n.text = std::string(text);
    nodes.push_back(std::move(n));
  }

  // Parses nodes until the end (top level) or an unescaped "}" (inside a placeholder or default).
  bool sequence(std::vector<SnippetNode>& nodes, int depth, Until until) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\\' && i_ + 1 < s_.size() && (s_[i_ + 1] == '$' || s_[i_ + 1] == '}' || s_[i_ + 1] == '\\')) {
        appendText(nodes, s_.substr(i_ + 1, 1));
        i_ += 2;
      } else if (c == '}' && until == Until::Brace) {
        // The "}" is left for the caller to step over; at top level a "}" is plain text.
        return true;
      } else if (c == '$') {
        if (!dollar(nodes, depth)) return false;
      } else {
        appendText(nodes, s_.substr(i_, 1));
        ++i_;
      }
    }
    if (until == Until::Brace) return fail("missing }");
    return true;
  }

  bool number(int& out) {
    const size_t from = i_;
    int64_t v = 0;
    while (i_ < s_.size() && isDigitChar(s_[i_])) {
      v = v * 10 + (s_[i_] - '0');
      // The cap keeps v within int before the cast: "$1000001" fails.
      if (v > 1000000) return fail("tab stop number too large");
      ++i_;
    }
    out = static_cast<int>(v);
    return i_ > from;
  }

  bool dollar(std::vector<SnippetNode>& nodes, int depth) {
    const size_t at = i_;
    ++i_;  // "$"
    if (i_ < s_.size() && isDigitChar(s_[i_])) {
      SnippetNode n;
      n.kind = SnippetNode::Kind::TabStop;
      if (!number(n.index)) return false;
      // Stops keep the text they were written as, which the expander inserts when a stop appears
      // inside its own placeholder.
      n.source = std::string(s_.substr(at, i_ - at));
      nodes.push_back(std::move(n));
      return true;
    }
    if (i_ < s_.size() && isVarStart(s_[i_])) {
      SnippetNode n;
      n.kind = SnippetNode::Kind::Variable;
      const size_t from = i_;
      while (i_ < s_.size() && isVarChar(s_[i_])) ++i_;
      n.text = std::string(s_.substr(from, i_ - from));
      nodes.push_back(std::move(n));
      return true;
    }
    if (i_ >= s_.size() || s_[i_] != '{') {
      appendText(nodes, "$");  // a lone "$" is text
      return true;
    }
    ++i_;  // "{"
    SnippetNode n;
    if (i_ < s_.size() && isDigitChar(s_[i_])) {
      if (!number(n.index)) return false;
      if (i_ >= s_.size()) return fail("unclosed ${");
      if (s_[i_] == '}') {
        n.kind = SnippetNode::Kind::TabStop;
        ++i_;
      } else if (s_[i_] == ':') {
        n.kind = SnippetNode::Kind::Placeholder;
        ++i_;
        if (!sequence(n.children, depth + 1, Until::Brace)) return false;
        // sequence returned true only at an unescaped "}", so this steps over it.
        ++i_;  // "}"
      } else if (s_[i_] == '|') {
        n.kind = SnippetNode::Kind::Choice;
        ++i_;
        if (!choices(n.choices)) return false;
      } else {
        // Resets to the "$" so the error offset points at the start of the form.
        i_ = at;
        return fail("bad tab stop");
      }
      n.source = std::string(s_.substr(at, i_ - at));
      nodes.push_back(std::move(n));
      return true;
    }
    if (i_ < s_.size() && isVarStart(s_[i_])) {
      n.kind = SnippetNode::Kind::Variable;
      const size_t from = i_;
      while (i_ < s_.size() && isVarChar(s_[i_])) ++i_;
      n.text = std::string(s_.substr(from, i_ - from));
      if (i_ >= s_.size()) return fail("unclosed ${");
      if (s_[i_] == '}') {
        ++i_;
      } else if (s_[i_] == ':') {
        ++i_;
        n.hasDefault = true;
        if (!sequence(n.children, depth + 1, Until::Brace)) return false;
        ++i_;
      } else if (s_[i_] == '/') {
        // A transform (${NAME/regex/format/options}): the value is inserted unchanged. The format
        // may hold ${1:/upcase} and the like, so braces are counted there.
        ++i_;
        while (i_ < s_.size() && s_[i_] != '/') i_ += s_[i_] == '\\' ? 2 : 1;  // the regex
        // Example "${NAME/(.*)/${1:/upcase}/}": this skips the regex's closing "/"; the "/" inside
        // "${1:/upcase}" is at depth 1 and does not end the format, the next one does, and the
        // options run to "}".
        ++i_;
        int depth = 0;
        while (i_ < s_.size() && !(s_[i_] == '/' && depth == 0)) {  // the format
          if (s_[i_] == '\\') ++i_;
          else if (s_[i_] == '$' && i_ + 1 < s_.size() && s_[i_ + 1] == '{') ++depth, ++i_;
          else if (s_[i_] == '}' && depth > 0) --depth;
          ++i_;
        }
        while (i_ < s_.size() && s_[i_] != '}') ++i_;  // the options
        if (i_ >= s_.size()) return fail("unclosed ${");
        ++i_;
      } else {
        return fail("bad variable");
      }
      nodes.push_back(std::move(n));
      return true;
    }
    i_ = at;
    return fail("bad ${");
  }

  // The options of ${1|a,b|} after the first "|"; ends after "|}".
  bool choices(std::vector<std::string>& out) {
    std::string cur;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\\' && i_ + 1 < s_.size() && std::string_view(",|$}\\").find(s_[i_ + 1]) != std::string_view::npos) {
        cur += s_[i_ + 1];
        i_ += 2;
      } else if (c == ',') {
        // Empty options are kept: "${1|a,,b|}" yields "a", "" and "b".
        out.push_back(std::move(cur));
        cur.clear();
        ++i_;
      } else if (c == '|') {
        if (i_ + 1 >= s_.size() || s_[i_ + 1] != '}') return fail("choice without |}");
        out.push_back(std::move(cur));
        i_ += 2;
        return true;
      } else {
        cur += c;
        ++i_;
      }
    }
    return fail("unclosed choice");
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string error_;
};

class Expander {
 public:
  Expander(const Snippet& snippet, const SnippetVariables& vars, const SnippetBudget& budget)
      : vars_(vars), budget_(budget) {
    // Defaults are indexed before emitting, so a mirror written before its placeholder still gets
    // its text: "$1 and ${1:x}" expands to "x and x" with ranges [0,1) and [6,7) for stop 1.
    collectDefaults(snippet.nodes);
  }

  ExpandedSnippet run(const Snippet& snippet) {
    ExpandedSnippet out;
    // Over budget the output is the source unchanged, as plain text, with one final stop at its
    // end.
    if (!emit(snippet.nodes)) {
      out.form = SnippetForm::Plain;
      out.text = snippet.source;
      out.stops.push_back({0, {{out.text.size(), out.text.size()}}, {}});
      return out;
    }
    out.text = std::move(text_);
    // The map is ordered by index, so stops come out ascending with stop 0 moved last; without a
    // $0 a final stop is placed at the end of the text.
    for (auto& [index, stop] : stops_) {
      if (index == 0) continue;
      out.stops.push_back(std::move(stop));
    }
    if (auto it = stops_.find(0); it != stops_.end()) {
      out.stops.push_back(std::move(it->second));
    } else {
      SnippetStop final;
      final.ranges.push_back({out.text.size(), out.text.size()});
      out.stops.push_back(std::move(final));
    }
    return out;
  }

 private:
  // The first placeholder (or choice) of each index gives the text of all its mirrors.
  void collectDefaults(const std::vector<SnippetNode>& nodes) {
    for (const SnippetNode& n : nodes) {
      // Later placeholders with the same index do not replace the first, so "${1:x} ${1:y}"
      // expands to "x x".
      if (n.kind == SnippetNode::Kind::Placeholder && !defaults_.count(n.index)) defaults_[n.index] = &n;
      if (n.kind == SnippetNode::Kind::Choice && !defaults_.count(n.index)) defaults_[n.index] = &n;
      collectDefaults(n.children);
    }
  }

  bool withinBudget() const {
    // Steps count every node visited, through mirrors and defaults too, so text multiplied by
    // mirrors stops at maxSteps or maxBytes. One append can pass maxBytes; the next check then
    // fails.
    return text_.size() <= budget_.maxBytes && ranges_ <= budget_.maxRanges && steps_ <= budget_.maxSteps;
  }

  // The text of stop `n`: its own content for the placeholder that gives the index its default,
  // else the default (a mirror). False once over the budget.
  bool emitStopContent(const SnippetNode& n) {
    auto it = defaults_.find(n.index);
    // A stop with no placeholder or choice for its index, like a bare $2, gets an empty range.
    if (it == defaults_.end()) return true;
    const SnippetNode& d = *it->second;
    expanding_.insert(n.index);
    bool ok = true;
    if (d.kind == SnippetNode::Kind::Choice) {
      if (!d.choices.empty()) text_ += d.choices.front();
    } else {
      // Only the defining placeholder emits its own children; every other occurrence copies the
      // default's children.
      ok = emit(n.kind == SnippetNode::Kind::Placeholder && &d == &n ? n.children : d.children);
    }
    expanding_.erase(n.index);
    return ok && withinBudget();
  }

  bool emit(const std::vector<SnippetNode>& nodes) {
    for (const SnippetNode& n : nodes) {
      ++steps_;
      if (!withinBudget()) return false;
      switch (n.kind) {
        case SnippetNode::Kind::Text:
          text_ += n.text;
          break;
        case SnippetNode::Kind::TabStop:
        case SnippetNode::Kind::Placeholder:
        case SnippetNode::Kind::Choice: {
          // A stop inside its own placeholder (directly or through mirrors) would give the stop a
          // range inside itself: it is taken as the text it was written as.
          if (expanding_.count(n.index)) {
            // Example "${1:a $1}": the inner $1 is met while stop 1 is expanding, so the text is
            // "a $1" and stop 1 has the single range [0,4).
            text_ += n.source;
            break;
          }
          const size_t begin = text_.size();
          if (!emitStopContent(n)) return false;
          SnippetStop& s = stops_[n.index];
          s.index = n.index;
          s.ranges.push_back({begin, text_.size()});
          ++ranges_;
          // The options come from the first choice of that index met in output order.
          if (n.kind == SnippetNode::Kind::Choice && s.choices.empty()) s.choices = n.choices;
          break;
        }
        case SnippetNode::Kind::Variable: {
          // A non-empty value wins, else the default, else the variable's name when it is unknown;
          // a known but empty value without default inserts nothing. Unknown $FOO and ${FOO} both
          // give "FOO".
          std::optional<std::string> value = vars_ ? vars_(n.text) : std::nullopt;
          if (value && !value->empty()) {
            text_ += *value;
          } else if (n.hasDefault) {
            if (!emit(n.children)) return false;
          } else if (!value) {
            text_ += n.text;
          }
          break;
        }
      }
    }
    return withinBudget();
  }

  // These references and the pointers in defaults_ need the arguments and snippet to outlive the
  // expander, and run must get the snippet the constructor indexed.
  const SnippetVariables& vars_;
  const SnippetBudget& budget_;
  std::map<int, const SnippetNode*> defaults_;
  std::set<int> expanding_;  // the stops whose content is being emitted
  std::map<int, SnippetStop> stops_;
  std::string text_;
  size_t ranges_ = 0, steps_ = 0;
};

}  // namespace

util::Result<Snippet> parseSnippet(std::string_view text) { return Parser(text).run(); }

ExpandedSnippet expandSnippet(const Snippet& snippet, const SnippetVariables& variables,
                              const SnippetBudget& budget) {
  return Expander(snippet, variables, budget).run(snippet);
}

}  // namespace syntax
