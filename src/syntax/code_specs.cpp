// Keyword sets and options of the languages that share the code lexer.
#include "syntax/code_specs.h"

#include <memory>
#include <mutex>
#include <string>

namespace syntax {

namespace {

const StringRule kDq{"\"", "\""};
const StringRule kSq{"'", "'"};
// Strings that a backslash at the line's end continues on the next line.
const StringRule kDqContinued{"\"", "\"", Escapes::Backslash, Lines::Continued};
const StringRule kSqContinued{"'", "'", Escapes::Backslash, Lines::Continued};

// Languages that call methods on integer literals (1.max(2), 1.even?): "1.e5" is a member access there.
const NumberSyntax kIntegerMembers{.quote = DigitQuote::No, .integerMembers = IntegerMembers::Yes, .dotSuffixes = {}};

// The string forms of C and its close relatives (and Lua): "..." and '...' on one line.
std::vector<StringRule> cStrings() { return {kDqContinued, kSqContinued}; }

// Shared by the C and C++ lexers. The C++ lexer appends its own words with a leading space, so
// "... _Thread_local" + " alignas ..." keeps the two lists separated by whitespace.
constexpr std::string_view kCKeywords =
    "auto break case const continue default do else enum extern for goto if inline register restrict return "
    "sizeof static struct switch typedef union volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic "
    "_Noreturn _Static_assert _Thread_local";
// The base type list. The C++ lexer extends it the same way, adding std, string, string_view,
// vector, map, set and optional.
constexpr std::string_view kCTypes =
    "char double float int long short signed unsigned void bool size_t ssize_t ptrdiff_t intptr_t uintptr_t "
    "int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t wchar_t char8_t char16_t char32_t FILE";

// Words kept alive for the WordSets of specs built from concatenated lists.
const std::string& keep(std::string text) {
  // The mutex serialises calls from different lexer getters. Their function-local statics may be
  // initialised on different threads at the same moment.
  static std::mutex mutex;
  // Each text is held through a unique_ptr, so its characters stay at one address when the vector
  // grows. The vector is never cleared, so every returned reference stays valid for the rest of
  // the program.
  static std::vector<std::unique_ptr<std::string>> kept;
  std::lock_guard lock(mutex);
  kept.push_back(std::make_unique<std::string>(std::move(text)));
  return *kept.back();
}


}  // namespace

// The lexer is a function-local static built on the first call by an immediately invoked lambda.
// C++ makes that initialisation thread-safe, so concurrent first callers share one lexer. Every
// getter below follows this pattern.
const CodeLexer& goLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    // Go's backtick raw strings take no escapes and run across lines, so `C:\dir` keeps its
    // backslash. The quoted forms use the plain single-line rules, without backslash continuation.
    s.strings = {kDq, kSq, {"`", "`", Escapes::None, Lines::Multi}};
    s.keywords = WordSet(
        "break case chan const continue default defer else fallthrough for func go goto if import interface map "
        "package range return select struct switch type var");
    s.types = WordSet(
        "any bool byte comparable complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune "
        "string uint uint8 uint16 uint32 uint64 uintptr");
    s.constants = WordSet("true false nil iota");
    s.builtins = WordSet("append cap clear close complex copy delete imag len make max min new panic print println real recover");
    // In "type Point struct", the name Point after "type" is coloured as a type.
    s.typeIntroducers = WordSet("type");
    // Lists "i" as a suffix that may follow "1.", so a Go imaginary literal such as 1.i stays one
    // number.
    s.numbers = {.dotSuffixes = "i"};
    // Keys in composite literals, such as Name: "x", are coloured as properties.
    s.features = kColonProperty;
    return s;
  }());
  return lexer;
}

namespace {

// Named two-value enums make the scriptSpec call sites read as choices rather than bare bools.
enum class Typed { No, Yes };
enum class Jsx { No, Yes };

// One builder covers three lexers: JavaScript is (No, Yes), TypeScript is (Yes, No) and TSX is
// (Yes, Yes).
CodeSpec scriptSpec(Typed typing, Jsx jsx) {
  const bool typed = typing == Typed::Yes;
  CodeSpec s;
  s.lineComments = {"//"};
  s.blockOpen = "/*";
  s.blockClose = "*/";
  // Template literals span lines and colour ${expr} parts. The quoted forms continue past a
  // trailing backslash.
  s.strings = {kDqContinued, kSqContinued, {"`", "`", Escapes::Backslash, Lines::Multi, Interp::DollarBrace}};
  std::string_view kw =
      "async await break case catch class const continue debugger default delete do else export extends finally "
      "for from function get if import in instanceof let new of return set static super switch this throw try "
      "typeof var void while with yield";
  // Repeats the JavaScript list and adds TypeScript's words, so a single WordSet lookup answers
  // for both.
  std::string_view tkw =
      "async await break case catch class const continue debugger default delete do else export extends finally "
      "for from function get if import in instanceof let new of return set static super switch this throw try "
      "typeof var void while with yield abstract as asserts declare enum implements interface is keyof "
      "namespace private protected public readonly satisfies type infer module override accessor";
  s.keywords = WordSet(typed ? tkw : kw);
  // Untyped specs leave types empty, so in JavaScript "number" or "string" stays an ordinary
  // identifier.
  if (typed) s.types = WordSet("any boolean never number object string symbol unknown bigint void");
  s.constants = WordSet("true false null undefined NaN Infinity");
  s.builtins = WordSet("require parseInt parseFloat isNaN isFinite setTimeout setInterval clearTimeout clearInterval");
  s.typeIntroducers = WordSet("class interface extends implements type enum new");
  s.sigils = "";
  // "$" counts as a name character, so identifiers such as $el or a$b stay one word.
  s.identExtra = "$";
  // Only the JSX variants set kJsx. In plain TypeScript a "<" where an operand may start is
  // therefore never read as a tag.
  s.features = kRegexLiteral | kColonProperty | kCapitalTypes | kAnnotations | (jsx == Jsx::Yes ? kJsx : 0u);
  return s;
}

}  // namespace

const CodeLexer& javaScriptLexer() {
  static const CodeLexer lexer(scriptSpec(Typed::No, Jsx::Yes));
  return lexer;
}

const CodeLexer& typeScriptLexer() {
  static const CodeLexer lexer(scriptSpec(Typed::Yes, Jsx::No));
  return lexer;
}

const CodeLexer& tsxLexer() {
  static const CodeLexer lexer(scriptSpec(Typed::Yes, Jsx::Yes));
  return lexer;
}

const CodeLexer& phpCodeLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    // Both "//" and "#" start line comments in PHP code.
    s.lineComments = {"//", "#"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    // PHP strings may run across lines. Double-quoted ones colour $name and ${expr}; single-quoted
    // ones do not interpolate.
    s.strings = {{"\"", "\"", Escapes::Backslash, Lines::Multi, Interp::DollarNameBrace},
                 {"'", "'", Escapes::Backslash, Lines::Multi}};
    // Case-insensitive, so "IF", "Function" and "if" all match, as PHP keywords do.
    s.keywords = WordSet(
        "abstract and array as break callable case catch class clone const continue declare default do echo else "
        "elseif empty enddeclare endfor endforeach endif endswitch endwhile enum extends final finally fn for "
        "foreach function global goto if implements include include_once instanceof insteadof interface isset "
        "list match namespace new or print private protected public readonly require require_once return static "
        "switch throw trait try unset use var while xor yield self parent",
        WordCase::Insensitive);
    s.types = WordSet("int float bool string void mixed object iterable never", WordCase::Insensitive);
    s.constants = WordSet("true false null", WordCase::Insensitive);
    s.typeIntroducers = WordSet("class interface trait extends implements new enum instanceof");
    s.sigils = "$";
    // lexRange stops before "?>" so the markup lexer can resume after it. Text such as echo '?>'
    // inside a string or block comment does not end the code part.
    s.stopAt = "?>";
    // PHP heredocs (<<<EOT) and nowdocs (<<<'EOT') are handled by the feature rather than by a
    // string rule.
    s.features = kPhpHeredoc | kCapitalTypes | kColonProperty;
    return s;
  }());
  return lexer;
}

const CodeLexer& pythonLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"#"};
    // Triple-quoted rules come first. Otherwise """doc would match kDq as the empty string ""
    // followed by a new string opening at the third quote.
    s.strings = {{"\"\"\"", "\"\"\"", Escapes::Backslash, Lines::Multi},
                 {"'''", "'''", Escapes::Backslash, Lines::Multi},
                 kDqContinued,
                 kSqContinued};
    s.keywords = WordSet(
        "and as assert async await break class continue def del elif else except finally for from global if "
        "import in is lambda nonlocal not or pass raise return try while with yield match case self cls");
    s.types = WordSet("int float str bool bytes list dict set tuple object complex frozenset bytearray type");
    // Dunder names such as __name__ are coloured with the constants.
    s.constants = WordSet("True False None NotImplemented Ellipsis __name__ __file__");
    s.builtins = WordSet(
        "abs all any ascii bin callable chr dir divmod enumerate eval exec filter format getattr globals hasattr "
        "hash help hex id input isinstance issubclass iter len locals map max min next oct open ord pow print "
        "range repr reversed round setattr sorted sum super vars zip");
    s.typeIntroducers = WordSet("class");
    // "j" and "J" may follow "1.", so 1.j stays one complex literal.
    s.numbers = {.dotSuffixes = "jJ"};
    // kPythonStrings adds the r, b and f prefixes; kAnnotations colours @decorator lines.
    s.features = kPythonStrings | kAnnotations | kCapitalTypes;
    return s;
  }());
  return lexer;
}

const CodeLexer& rustLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    s.nestedComments = true;
    // Rust string literals may contain newlines, hence Multi. Single quotes cover char literals,
    // while kRustStrings deals with lifetimes such as 'a.
    s.strings = {{"\"", "\"", Escapes::Backslash, Lines::Multi}, kSq};
    s.keywords = WordSet(
        "as async await break const continue crate dyn else enum extern fn for if impl in let loop match mod move "
        "mut pub ref return self Self static struct super trait type unsafe use where while union macro_rules");
    s.types = WordSet(
        "bool char str u8 u16 u32 u64 u128 usize i8 i16 i32 i64 i128 isize f32 f64 String Vec Option Result Box");
    // Option and Result variants are coloured as constants alongside true and false.
    s.constants = WordSet("true false None Some Ok Err");
    // "for" is included so that in impl Display for Point the name Point is read as a type.
    s.typeIntroducers = WordSet("struct enum trait impl type for");
    // Integer literals may take method calls in Rust, so 1.max(2) is a number followed by a member
    // call.
    s.numbers = kIntegerMembers;
    s.features = kRustStrings | kCapitalTypes | kColonProperty;
    return s;
  }());
  return lexer;
}

const CodeLexer& cLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    s.strings = cStrings();
    s.keywords = WordSet(kCKeywords);
    s.types = WordSet(kCTypes);
    s.constants = WordSet("NULL true false EOF stdin stdout stderr");
    s.typeIntroducers = WordSet("struct union enum");
    // Allows f, F, l or L after "1.", as in 1.f or 1.L.
    s.numbers = {.dotSuffixes = "fFlL"};
    s.features = kPreprocessor;
    return s;
  }());
  return lexer;
}

const CodeLexer& cppLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    s.strings = cStrings();
    // The concatenation is a temporary std::string. keep stores it, so the WordSet's text outlives
    // this lambda.
    s.keywords = WordSet(keep(std::string(kCKeywords) +
                         " alignas alignof and asm catch class concept consteval constexpr constinit const_cast "
                         "co_await co_return co_yield decltype delete dynamic_cast explicit export final friend "
                         "mutable namespace new noexcept not operator or override private protected public "
                         "reinterpret_cast requires static_assert static_cast template this thread_local throw try "
                         "typeid typename using virtual xor"));
    s.types = WordSet(keep(std::string(kCTypes) + " std string string_view vector map set optional"));
    s.constants = WordSet("NULL nullptr true false");
    // Besides the C tag keywords, the name after class, typename or namespace is coloured as a
    // type.
    s.typeIntroducers = WordSet("struct union enum class typename namespace");
    // DigitQuote::Yes accepts 1'000'000 digit separators, so that quote is not read as the start
    // of a character literal.
    s.numbers = {.quote = DigitQuote::Yes, .dotSuffixes = "fFlL"};
    // C and C++ do not set kCapitalTypes, so capitalised names are not coloured as types there.
    s.features = kPreprocessor | kCppStrings;
    return s;
  }());
  return lexer;
}


const CodeLexer& javaLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    // Java text blocks ("""...""") are listed before kDq so their opening is not split into "" and
    // ".
    s.strings = {{"\"\"\"", "\"\"\"", Escapes::Backslash, Lines::Multi}, kDq, kSq};
    s.keywords = WordSet(
        "abstract assert break case catch class const continue default do else enum extends final finally for "
        "goto if implements import instanceof interface native new package private protected public return "
        "static strictfp super switch synchronized this throw throws transient try var void volatile while "
        "record sealed permits yield non-sealed");
    s.types = WordSet("boolean byte char double float int long short");
    s.constants = WordSet("true false null");
    s.typeIntroducers = WordSet("class interface enum extends implements new record");
    // Float and double suffixes after "1.", as in 1.f and 1.D.
    s.numbers = {.dotSuffixes = "fFdD"};
    s.features = kAnnotations | kCapitalTypes;
    return s;
  }());
  return lexer;
}

const CodeLexer& cSharpLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    // C# raw string literals take no escapes; kDq still handles backslash escapes in ordinary
    // strings.
    s.strings = {{"\"\"\"", "\"\"\"", Escapes::None, Lines::Multi}, kDq, kSq};
    s.keywords = WordSet(
        "abstract as base break case catch checked class const continue default delegate do else enum event "
        "explicit extern finally fixed for foreach goto if implicit in interface internal is lock namespace new "
        "operator out override params private protected public readonly ref return sealed sizeof stackalloc "
        "static struct switch this throw try typeof unchecked unsafe using virtual volatile while async await "
        "var get set init record when where yield partial");
    s.types = WordSet("bool byte char decimal double float int long object sbyte short string uint ulong ushort void dynamic nint nuint");
    s.constants = WordSet("true false null");
    s.typeIntroducers = WordSet("class interface struct enum new record");
    s.numbers = kIntegerMembers;
    // kCSharpStrings adds the verbatim @"...", interpolated $"{x}" and $@"..." forms on top of
    // these rules.
    s.features = kPreprocessor | kCSharpStrings | kCapitalTypes;
    return s;
  }());
  return lexer;
}

const CodeLexer& kotlinLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    s.nestedComments = true;
    // Kotlin raw strings take no escapes but still interpolate $name and ${expr}. Ordinary strings
    // end at the line's end.
    s.strings = {{"\"\"\"", "\"\"\"", Escapes::None, Lines::Multi, Interp::DollarNameBrace},
                 {"\"", "\"", Escapes::Backslash, Lines::Single, Interp::DollarNameBrace},
                 kSq};
    s.keywords = WordSet(
        "as break class continue do else for fun if in interface is object package return super this throw try "
        "typealias typeof val var when while by catch constructor delegate dynamic field file finally get import "
        "init param property receiver set setparam where actual abstract annotation companion const crossinline "
        "data enum expect external final infix inline inner internal lateinit noinline open operator out override "
        "private protected public reified sealed suspend tailrec vararg");
    // Kotlin has no type word set; Int, String and other capitalised names are coloured as types
    // through kCapitalTypes.
    s.constants = WordSet("true false null");
    s.builtins = WordSet("println print listOf mutableListOf mapOf setOf arrayOf lazy require check error");
    s.typeIntroducers = WordSet("class interface object typealias");
    s.numbers = kIntegerMembers;
    s.features = kAnnotations | kCapitalTypes | kColonProperty;
    return s;
  }());
  return lexer;
}

const CodeLexer& swiftLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"//"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    s.nestedComments = true;
    // Both forms colour \(expr) interpolation. Only the triple-quoted form runs across lines.
    s.strings = {{"\"\"\"", "\"\"\"", Escapes::Backslash, Lines::Multi, Interp::BackslashParen},
                 {"\"", "\"", Escapes::Backslash, Lines::Single, Interp::BackslashParen}};
    s.keywords = WordSet(
        "associatedtype class deinit enum extension fileprivate func import init inout internal let open operator "
        "private protocol public rethrows static struct subscript typealias var break case continue default defer "
        "do else fallthrough for guard if in repeat return switch where while as catch is super self Self throw "
        "throws try async await some any actor nonisolated mutating override final lazy weak unowned convenience");
    // As in Kotlin, types such as Int come from kCapitalTypes rather than from a word list.
    s.constants = WordSet("true false nil");
    s.builtins = WordSet("print debugPrint fatalError precondition assert min max abs");
    s.typeIntroducers = WordSet("class struct enum protocol extension typealias actor");
    s.numbers = kIntegerMembers;
    s.features = kSwiftStrings | kAnnotations | kCapitalTypes | kColonProperty;
    return s;
  }());
  return lexer;
}

const CodeLexer& rubyLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"#"};
    // All three Ruby forms may span lines. Double-quoted strings and backtick commands colour
    // #{expr}.
    s.strings = {{"\"", "\"", Escapes::Backslash, Lines::Multi, Interp::HashBrace},
                 {"'", "'", Escapes::Backslash, Lines::Multi},
                 {"`", "`", Escapes::Backslash, Lines::Multi, Interp::HashBrace}};
    s.keywords = WordSet(
        "BEGIN END alias and begin break case class def defined? do else elsif end ensure for if in module next "
        "not or redo rescue retry return self super then undef unless until when while yield require "
        "require_relative include extend attr_accessor attr_reader attr_writer private protected public lambda proc");
    s.constants = WordSet("true false nil __FILE__ __LINE__");
    s.builtins = WordSet("puts print p pp raise loop format sprintf gets");
    s.typeIntroducers = WordSet("class module");
    // "@" and "$" mark @ivar, @@cvar and $global as identifiers.
    s.sigils = "@$";
    // "?" and "!" are name characters, so empty?, save! and the keyword defined? each stay one
    // word.
    s.identExtra = "?!";
    s.numbers = kIntegerMembers;
    // kRubyDoc skips =begin ... =end blocks; kHeredoc handles <<~EOS.
    s.features = kRubyDoc | kHeredoc | kRegexLiteral | kCapitalTypes | kSymbols;
    return s;
  }());
  return lexer;
}

// Lua sets no block delimiters; --[[ ... ]] comments and [[ ... ]] strings come from kLuaLong.
const CodeLexer& luaLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"--"};
    s.strings = cStrings();
    s.keywords = WordSet(
        "and break do else elseif end for function goto if in local not or repeat return then until while");
    s.constants = WordSet("true false nil _G _ENV");
    s.builtins = WordSet(
        "assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs pcall print rawequal "
        "rawget rawlen rawset require select setmetatable tonumber tostring type xpcall");
    s.features = kLuaLong;
    return s;
  }());
  return lexer;
}

const CodeLexer& shellLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"#"};
    // Single-quoted shell strings take no escapes, so 'a\' closes at its second quote.
    // Double-quoted ones interpolate $name and ${expr}.
    s.strings = {{"\"", "\"", Escapes::Backslash, Lines::Multi, Interp::DollarNameBrace},
                 {"'", "'", Escapes::None, Lines::Multi},
                 {"`", "`", Escapes::Backslash, Lines::Multi}};
    s.keywords = WordSet(
        "if then else elif fi case esac for select while until do done in function time coproc return exit "
        "break continue local export readonly declare typeset unset shift source alias");
    s.builtins = WordSet(
        "echo printf read cd pwd test eval exec set trap wait kill true false type command builtin getopts "
        "umask ulimit");
    s.sigils = "$";
    // "-" is a name character, so hyphenated command names such as apt-get stay one word.
    s.identExtra = "-";
    // With kHashCommentAtWord, a "#" inside a word such as a#b is not a comment. kShellVars
    // colours $1, $@, $? and $(...).
    s.features = kHeredoc | kHashCommentAtWord | kShellVars;
    return s;
  }());
  return lexer;
}

const CodeLexer& powerShellLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"#"};
    // "<#" ... "#>" block comments coexist with "#" line comments.
    s.blockOpen = "<#";
    s.blockClose = "#>";
    // Here-strings run until "@ or '@. Double-quoted strings use the backtick as their escape, and
    // single-quoted ones double the quote, as in 'it''s'.
    s.strings = {{"@\"", "\"@", Escapes::Backtick, Lines::Multi, Interp::DollarNameBrace},
                 {"@'", "'@", Escapes::None, Lines::Multi},
                 {"\"", "\"", Escapes::Backtick, Lines::Multi, Interp::DollarNameBrace},
                 {"'", "'", Escapes::Doubled, Lines::Multi}};
    s.keywords = WordSet(
        "begin break catch class continue data define do dynamicparam else elseif end enum exit filter finally "
        "for foreach from function hidden if in param process return static switch throw trap try until using "
        "var while workflow",
        WordCase::Insensitive);
    s.constants = WordSet("$true $false $null", WordCase::Insensitive);
    s.sigils = "$";
    s.identExtra = "-";
    // kDashParams colours -Name parameters and operators such as -eq. identExtra lets names like
    // Get-Item stay one word.
    s.features = kDashParams | kHashCommentAtWord;
    return s;
  }());
  return lexer;
}

const CodeLexer& sqlLexer() {
  static const CodeLexer lexer([] {
    CodeSpec s;
    s.lineComments = {"--"};
    s.blockOpen = "/*";
    s.blockClose = "*/";
    // Single quotes are string literals that escape by doubling, as in 'it''s'. Double quotes and
    // backticks quote identifiers, so those get TokenKind::Property instead of String.
    s.strings = {{"'", "'", Escapes::Doubled, Lines::Multi},
                 {"\"", "\"", Escapes::Doubled, Lines::Single, Interp::None, TokenKind::Property},
                 {"`", "`", Escapes::None, Lines::Single, Interp::None, TokenKind::Property}};
    // Case-insensitive, so SELECT, Select and select all match.
    s.keywords = WordSet(keep(
        "add all alter and any as asc begin between by case check column commit constraint create cross database "
        "default delete desc distinct drop else end exists foreign from full group having if in index inner insert "
        "into is join key left like limit not null offset on or order outer primary references returning right "
        "rollback select set table then transaction truncate union unique update using values view when where "
        "with over partition window cascade grant revoke trigger procedure function declare replace temporary "
        "temp recursive ilike"), WordCase::Insensitive);
    s.types = WordSet(
        "int integer bigint smallint tinyint decimal numeric real float double varchar char text date time "
        "timestamp boolean bool blob json jsonb uuid serial",
        WordCase::Insensitive);
    s.constants = WordSet("true false null", WordCase::Insensitive);
    s.builtins = WordSet("count sum avg min max coalesce now lower upper length substr cast", WordCase::Insensitive);
    // "@" and ":" mark parameter names such as @id and :name as identifiers.
    s.sigils = "@:";
    return s;
  }());
  return lexer;
}

}  // namespace syntax
