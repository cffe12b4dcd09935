// SPDX-License-Identifier: MIT
// Parsing of the command line and the three commands.
#include "tool/commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tool/check.h"
#include "tool/diagnostics.h"
#include "tool/dump.h"
#include "tool/export.h"
#include "tool/recorded_load.h"
#include "version/version.h"

namespace {

// Turns the arguments into one of three commands and its exit status. RunTool picks the command by
// the first argument and hands on the rest. Each command first calls ScanArguments, which either
// separates options from files or ends the command with a status, for help or bad usage. Files are
// counted and values checked after that, so no presentation is loaded for a command line that is
// refused. Results go to out; usage errors go to err, followed by the help that fits.
constexpr std::string_view kToolHelp =
    "Usage: tavolux-tool COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads Tavolux! presentation files with the program's own reader, fonts\n"
    "and renderer.\n"
    "\n"
    "Commands:\n"
    "  check FILE...   report errors and likely mistakes, with line numbers\n"
    "  dump FILE       print the loaded presentation as JSON\n"
    "  export FILE     draw every sheet as a PNG file (and a PDF)\n"
    "\n"
    "An argument '--' ends the options: every argument after it is a file.\n"
    "'tavolux-tool COMMAND --help' tells more about each command;\n"
    "'tavolux-tool --version' prints the version.\n"
    "Exit status: 0 success, 1 a file has errors, 2 bad usage.\n";

constexpr std::string_view kCheckHelp =
    "Usage: tavolux-tool check FILE...\n"
    "\n"
    "Reads each presentation file as Tavolux! does and prints one line per\n"
    "finding, in file order, as FILE:LINE: error: TEXT or FILE:LINE: warning: TEXT,\n"
    "then a summary line. LINE is the line of the entry's keyword.\n"
    "\n"
    "Errors stop the program: a first word that is no keyword, a file that\n"
    "cannot be opened, a page bitmap that cannot be opened or is malformed.\n"
    "Warnings are for what the program accepts but is likely a mistake: an\n"
    "unknown colour or face name, a number without digits, sheet 0, lines\n"
    "before the first sheet, a keyword alone on its line, a next that names no\n"
    "sheet, sheets of one number, sheets the first button never reaches, type\n"
    "and fx letters that mean nothing, arguments beyond the format's limits,\n"
    "align letters in lower case, a page larger than the window, no size entry,\n"
    "and settings that no line takes (a line takes the settings in force at the\n"
    "next line or sheet entry, so settings go after their line).\n"
    "\n"
    "A relative page bitmap path is looked for beside the presentation file,\n"
    "then from the current directory, as the program looks for it.\n"
    "Exit status: 0 no errors (warnings allowed), 1 errors, 2 bad usage.\n";

constexpr std::string_view kDumpHelp =
    "Usage: tavolux-tool dump FILE\n"
    "\n"
    "Loads the presentation file as Tavolux! does and prints what the program\n"
    "holds as JSON: title, width, height, the page bitmap, and every sheet in\n"
    "file order with its number, nextNumber, mode, the indices of its forward\n"
    "and back sheets (or null), and its lines with text, face, point, typeBits,\n"
    "colour, align, shadow, depth and the five points of the text box. Texts are\n"
    "turned from code page 850 into UTF-8. For a faulty file the dump shows\n"
    "the sheets stored before the fault, unlinked, and \"error\" holds the\n"
    "program's message. \"messages\" lists every message the program shows.\n"
    "Exit status: 0 success, 1 the file has errors (also a page bitmap that\n"
    "cannot be loaded), 2 bad usage.\n";

// Plain text that the scan does not read: a change to kExportOptions or kMaxExportScale has to be
// made here by hand too, and in the --scale message of RunExportCommand.
constexpr std::string_view kExportHelp =
    "Usage: tavolux-tool export FILE [-o DIR] [--scale N] [--pdf OUT.pdf] [--notes]\n"
    "                   [--canvas] [--ink INK]\n"
    "\n"
    "Draws every sheet as the program's window shows it (the page's width by\n"
    "height, at most 640 by 480 pels, 16 colours) and writes one PNG file per\n"
    "sheet into DIR (default: the current directory), named\n"
    "sheet-INDEX-nNUMBER.png by its place in the file and its sheet number.\n"
    "\n"
    "  -o DIR         directory for the PNG files (made if missing)\n"
    "  --scale N      N by N pels for each pel, without smoothing (1 to 16); the\n"
    "                 PDF's pages keep their size and get sharper\n"
    "  --pdf OUT.pdf  also write one PDF with a page per sheet: the title, an\n"
    "                 outline entry per sheet, and the lines as text to find and\n"
    "                 copy\n"
    "  --notes        in the PDF, a page of each sheet's notes after it\n"
    "  --canvas       the whole 640 by 480 canvas instead of the page\n"
    "  --ink INK      the pen's strokes a talk kept in INK (tavolux --ink) over\n"
    "                 their sheets; in the PDF as lines above the picture\n"
    "\n"
    "Exit status: 0 success, 1 the file has errors or a file cannot be written,\n"
    "2 bad usage.\n";

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// Gives back kExitUsage so that a caller can report and leave in one return statement.
int Usage(std::ostream& err, std::string_view problem, std::string_view help) {
  err << "tavolux-tool: " << problem << "\n\n" << help;
  return kExitUsage;
}

// A lone "-" has size 1 and so counts as a file, while "-x" and "--x" are options. The size is
// tested first because front() must not be called on an empty view; an empty argument is thus a
// file too.
bool LooksLikeOption(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

// An option a command knows; one that takes a value takes the argument after
// it, whatever that is.
struct Option {
  // Compared whole with the argument, so "--scale=2" does not match "--scale" and is refused as
  // unknown.
  std::string_view name;
  bool takesValue = false;
};

// A command's arguments once scanned: its options in the order given, each
// with its value (empty for one that takes none), and its files.
struct ScannedArguments {
  // Names point into the command's option table and values into the caller's argument strings, so
  // both must outlive this result. An option given twice stands here twice.
  std::vector<std::pair<std::string_view, std::string_view>> options;
  std::vector<std::string_view> files;
};

// The one scan of every command's arguments, from the first on: --help or
// -h prints the command's help, an option the command does not know or one
// without its value is bad usage, whichever comes first; any other argument
// is a file, and so is every argument after "--". Gives the arguments, or the exit status when the scan ended the
// command.
std::variant<ScannedArguments, int> ScanArguments(std::string_view command,
                                                  std::span<const std::string> arguments,
                                                  std::span<const Option> known,
                                                  std::string_view help, std::ostream& out,
                                                  std::ostream& err) {
  ScannedArguments scanned;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      // Goes on with the same i from the argument after "--", so a second "--" is taken as a file
      // name.
      for (++i; i < arguments.size(); ++i) scanned.files.emplace_back(arguments[i]);
      break;
    }
    // Tested before the option table, so a command cannot give --help or -h a meaning of its own.
    // "check --help --bad" prints the help, while "check --bad --help" has already ended as bad
    // usage.
    if (IsHelp(argument)) {
      out << help;
      return kExitOk;
    }
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&argument](const Option& o) { return o.name == argument; });
    if (option == known.end()) {
      // Only a leading "-" makes an unknown argument an error, so files may stand before, between
      // or after the options.
      if (LooksLikeOption(argument))
        return Usage(err, std::string(command) + ": unknown option " + VisibleName(argument), help);
      scanned.files.emplace_back(argument);
    } else if (!option->takesValue) {
      scanned.options.emplace_back(option->name, std::string_view());
    } else if (i + 1 >= arguments.size()) {
      // Reached when the option is the last argument: for "export a --scale" the scan sees two
      // arguments, i is 1, and nothing is left to take.
      return Usage(err, std::string(command) + ": " + VisibleName(argument) + " needs a value",
                   help);
    } else {
      // The increment steps over the value, so it is not scanned itself: "-o --help" names a
      // directory called "--help" and prints no help.
      scanned.options.emplace_back(option->name, arguments[++i]);
    }
  }
  return scanned;
}

int RunCheck(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const auto scan = ScanArguments("check", arguments, {}, kCheckHelp, out, err);
  // The pointer is tested and not the status, because help ends the command too, with kExitOk.
  if (const int* status = std::get_if<int>(&scan)) return *status;
  const std::vector<std::string_view>& files = std::get<ScannedArguments>(scan).files;
  if (files.empty()) return Usage(err, "check: no file given", kCheckHelp);

  std::size_t errors = 0;
  std::size_t warnings = 0;
  // An error in one file does not keep the next from being checked, and the counts add up over all
  // of them. Two files with 1 error and 2 warnings each end in "checked 2 files: 2 errors, 4
  // warnings".
  for (const std::string_view file : files) {
    const std::vector<Diagnostic> found = CheckPresentationFile(std::string(file));
    for (const Diagnostic& diagnostic : found) out << FormatDiagnostic(file, diagnostic) << "\n";
    errors += CountSeverity(found, Severity::kError);
    warnings += CountSeverity(found, Severity::kWarning);
  }
  out << "checked " << CountOf(files.size(), "file") << ": " << CountOf(errors, "error") << ", "
      << CountOf(warnings, "warning") << "\n";
  return errors == 0 ? kExitOk : kExitFileErrors;
}

int RunDump(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const auto scan = ScanArguments("dump", arguments, {}, kDumpHelp, out, err);
  if (const int* status = std::get_if<int>(&scan)) return *status;
  const std::vector<std::string_view>& files = std::get<ScannedArguments>(scan).files;
  // A run prints a single JSON document, so no file and several files are refused alike.
  if (files.size() != 1) return Usage(err, "dump: give exactly one file", kDumpHelp);
  const LoadOutcome outcome = LoadForTool(std::string(files.front()));
  // Printed before the status is worked out, so a faulty file still gives its document.
  out << DumpPresentationJson(outcome);
  // A page bitmap that fails is an error of the file too, though the load
  // goes on.
  return outcome.result != 0 && outcome.messages.empty() ? kExitOk : kExitFileErrors;
}

// Gives nothing unless the whole text is a number in range. from_chars skips no spaces, takes no
// plus sign and stops at the first character that does not fit, so the end it reports must be the
// end of the text: "2x" stops after the 2 and is refused. "-3" is read but fails the lower limit,
// and a number too large for int comes back as an error.
std::optional<int> ParseScale(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > kMaxExportScale)
    return std::nullopt;
  return value;
}

// Each name must also be handled in RunExportCommand: one that stands only here passes the scan
// and is then ignored, one that stands only there is refused as unknown. The size must match the
// entries, since a larger one adds options with an empty name, which an empty argument would
// match.
constexpr std::array<Option, 6> kExportOptions = {{
    {"--ink", true},
    {"-o", true},
    {"--scale", true},
    {"--pdf", true},
    {"--notes", false},
    {"--canvas", false},
}};

int RunExportCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
                     bool terminal) {
  const auto scan = ScanArguments("export", arguments, kExportOptions, kExportHelp, out, err);
  if (const int* status = std::get_if<int>(&scan)) return *status;
  const ScannedArguments& scanned = std::get<ScannedArguments>(scan);
  ExportOptions options;
  // ExportSheets rewrites its progress line with a carriage return, which works only on a
  // terminal.
  options.progress = terminal;
  // Applied in the order given, so a later value replaces an earlier one, yet each must be valid:
  // "--scale 2 --scale 4" gives 4, "--scale 0 --scale 4" is refused.
  for (const auto& [name, value] : scanned.options) {
    if (name == "-o") {
      options.directory = value;
    } else if (name == "--scale") {
      const std::optional<int> scale = ParseScale(value);
      if (!scale)
        return Usage(err, "export: --scale takes a whole number from 1 to 16", kExportHelp);
      options.scale = *scale;
    } else if (name == "--pdf") {
      options.pdf = value;
    } else if (name == "--notes") {
      options.notes = true;
    } else if (name == "--canvas") {
      options.wholeCanvas = true;
    } else if (name == "--ink") {
      options.ink = value;
    }
  }
  // Files are counted after the options, so a bad --scale is reported before a missing file.
  if (scanned.files.empty()) return Usage(err, "export: no file given", kExportHelp);
  if (scanned.files.size() > 1) return Usage(err, "export: give exactly one file", kExportHelp);
  options.file = scanned.files.front();
  return RunExport(options, out, err);
}

}  // namespace

int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
            bool terminal) {
  // Must come before front(), which needs at least one argument.
  if (arguments.empty()) return Usage(err, "no command given", kToolHelp);
  const std::string& command = arguments.front();
  // Empty when only the command is given; "check" alone therefore reaches RunCheck, which reports
  // that the file is missing.
  const std::span<const std::string> rest = arguments.subspan(1);
  // Whatever follows is ignored here: "help dump" prints the tool's help, while "dump --help" goes
  // on to RunDump and prints that command's.
  if (IsHelp(command) || command == "help") {
    out << kToolHelp;
    return kExitOk;
  }
  if (command == "--version") {
    out << "tavolux-tool " << kTavoluxVersion << "\n";
    return kExitOk;
  }
  if (command == "check") return RunCheck(rest, out, err);
  if (command == "dump") return RunDump(rest, out, err);
  if (command == "export") return RunExportCommand(rest, out, err, terminal);
  return Usage(err, "unknown command " + command, kToolHelp);
}
