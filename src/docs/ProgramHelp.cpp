#include "docs/ProgramHelp.h"

#include <fmt/format.h>

#include <set>
#include <sstream>

namespace ostrel::docs {
namespace {

constexpr std::size_t kTextWidth = 78;

std::vector<std::string_view> Paragraphs(std::string_view text) {
  std::vector<std::string_view> paragraphs;
  while (!text.empty()) {
    const std::size_t end = text.find("\n\n");
    paragraphs.push_back(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 2);
  }
  return paragraphs;
}

// Words of a paragraph filled into lines of at most width characters after the indent.
std::string Fill(std::string_view text, std::size_t indent, std::size_t width = kTextWidth) {
  std::string out;
  std::string line(indent, ' ');
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty())
      continue;
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent)
      line += ' ';
    line += word;
  }
  if (line.size() > indent)
    out += line + "\n";
  return out;
}

std::string OptionHead(const THelpOption& option) {
  std::string head(option.Names);
  if (!option.Argument.empty())
    head += fmt::format(" {}", option.Argument);
  return head;
}

void PlainOptions(std::ostringstream& out, const std::vector<THelpOption>& options) {
  for (const auto& option : options) {
    const std::string head = "  " + OptionHead(option);
    constexpr std::size_t kColumn = 26;
    std::string text = Fill(option.Text, kColumn);
    if (head.size() + 2 <= kColumn)
      text.replace(0, head.size(), head);
    else
      text = head + "\n" + text;
    out << text;
  }
}

// Text for a man page line: backslashes doubled, a leading dot or quote escaped.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\''))
    out.insert(0, "\\&");
  return out;
}

void RoffParagraphs(std::ostringstream& out, std::string_view text) {
  bool first = true;
  for (const auto paragraph : Paragraphs(text)) {
    if (!first)
      out << ".PP\n";
    first = false;
    std::string line;
    for (const char c : paragraph)
      line += c == '\n' ? ' ' : c;
    out << Roff(line) << "\n";
  }
}

void RoffOptions(std::ostringstream& out, const std::vector<THelpOption>& options) {
  for (const auto& option : options) {
    out << ".TP\n.B " << Roff(option.Names);
    if (!option.Argument.empty())
      out << " \" " << Roff(option.Argument) << "\"";
    out << "\n" << Roff(option.Text) << "\n";
  }
}

// Each option name of "-iL, --input-list" on its own.
std::vector<std::string> OptionNames(const THelpOption& option) {
  std::vector<std::string> names;
  std::string_view rest = option.Names;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ')
      name.remove_prefix(1);
    // "--icmp|--no-icmp" lists a pair.
    std::size_t bar = 0;
    while ((bar = name.find('|')) != std::string_view::npos) {
      names.emplace_back(name.substr(0, bar));
      name.remove_prefix(bar + 1);
    }
    names.emplace_back(name);
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words)
    out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string ShellName(std::string_view program) {
  std::string name(program);
  for (char& c : name) {
    if (c == '-')
      c = '_';
  }
  return name;
}

// Single-quoted for the shell.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

} // namespace

std::string FormatUsage(const THelpProgram& program) {
  std::ostringstream out;
  bool first = true;
  for (const auto line : Paragraphs(program.Synopsis)) {
    for (std::string_view rest = line; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      out << (first ? "Usage: " : "       ") << program.Name << " " << rest.substr(0, end) << "\n";
      first = false;
      if (end == std::string_view::npos)
        break;
      rest.remove_prefix(end + 1);
    }
  }
  out << "\n";
  for (const auto paragraph : Paragraphs(program.Description))
    out << Fill(paragraph, 0) << "\n";
  if (!program.Options.empty()) {
    out << "Options:\n";
    PlainOptions(out, program.Options);
    out << "\n";
  }
  if (!program.Commands.empty()) {
    out << "Commands:\n";
    for (const auto& command : program.Commands) {
      std::string head = std::string(command.Name);
      if (!command.Synopsis.empty())
        head += fmt::format(" {}", command.Synopsis);
      // Long synopses get their summary on the next line, aligned with the others.
      constexpr std::size_t kColumn = 30;
      out << "  " << head;
      if (head.size() < kColumn)
        out << std::string(kColumn - head.size(), ' ');
      else
        out << "\n" << std::string(kColumn + 2, ' ');
      out << command.Summary << "\n";
    }
    out << fmt::format("\nRun '{} COMMAND --help' for a command's options.\n", program.Name);
  }
  for (const auto& section : program.Sections) {
    if (section.Title == "EXIT STATUS")
      out << "\n" << Fill(section.Text, 0);
  }
  return out.str();
}

std::string FormatCommandUsage(const THelpProgram& program, const THelpCommand& command) {
  std::ostringstream out;
  out << "Usage: " << program.Name << " " << command.Name;
  if (!command.Synopsis.empty())
    out << " " << command.Synopsis;
  out << "\n" << command.Summary << "\n";
  for (const auto paragraph : Paragraphs(command.Description))
    out << "\n" << Fill(paragraph, 0);
  if (!command.Options.empty()) {
    out << "\nOptions:\n";
    PlainOptions(out, command.Options);
  }
  return out.str();
}

std::string FormatManPage(const THelpProgram& program, std::string_view version,
                          std::string_view date) {
  std::ostringstream out;
  std::string upper(program.Name);
  for (char& c : upper)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  out << fmt::format(".TH {} 1 \"{}\" \"Ostrel {}\" \"User Commands\"\n", Roff(upper), date,
                     version);
  // No hyphenation or justification: option names and addresses must stay whole.
  out << ".nh\n.ad l\n";
  out << ".SH NAME\n" << Roff(program.Name) << " \\- " << Roff(program.Summary) << "\n";
  out << ".SH SYNOPSIS\n";
  bool first = true;
  for (const auto line : Paragraphs(program.Synopsis)) {
    for (std::string_view rest = line; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      if (!first)
        out << ".br\n";
      first = false;
      out << ".B " << Roff(program.Name) << "\n" << Roff(rest.substr(0, end)) << "\n";
      if (end == std::string_view::npos)
        break;
      rest.remove_prefix(end + 1);
    }
  }
  out << ".SH DESCRIPTION\n";
  RoffParagraphs(out, program.Description);
  if (!program.Options.empty()) {
    out << ".SH OPTIONS\n";
    RoffOptions(out, program.Options);
  }
  if (!program.Commands.empty()) {
    out << ".SH COMMANDS\n";
    for (const auto& command : program.Commands) {
      out << ".SS \"" << Roff(command.Name);
      if (!command.Synopsis.empty())
        out << " " << Roff(command.Synopsis);
      out << "\"\n" << Roff(command.Summary) << ".\n";
      if (!command.Description.empty()) {
        out << ".PP\n";
        RoffParagraphs(out, command.Description);
      }
      if (!command.Options.empty()) {
        out << ".RS\n";
        RoffOptions(out, command.Options);
        out << ".RE\n";
      }
    }
  }
  for (const auto& section : program.Sections) {
    out << ".SH " << Roff(section.Title) << "\n";
    RoffParagraphs(out, section.Text);
  }
  if (!program.SeeAlso.empty())
    out << ".SH SEE ALSO\n" << Roff(program.SeeAlso) << "\n";
  return out.str();
}

std::string FormatBashCompletion(const THelpProgram& program) {
  const std::string function = "_" + ShellName(program.Name);
  std::ostringstream out;
  out << "# bash completion for " << program.Name << "\n";
  out << function << "() {\n";
  out << "  local cur prev words cword\n";
  out << "  _init_completion || return\n";
  std::vector<std::string> programOptions;
  for (const auto& option : program.Options) {
    for (auto& name : OptionNames(option))
      programOptions.push_back(name);
  }
  if (program.Commands.empty()) {
    out << "  if [[ $cur == -* ]]; then\n";
    out << "    COMPREPLY=($(compgen -W " << Quoted(Words(programOptions)) << " -- \"$cur\"))\n";
    out << "  else\n    _filedir\n  fi\n}\n";
    out << "complete -F " << function << " " << program.Name << "\n";
    return out.str();
  }
  std::vector<std::string> commandNames;
  for (const auto& command : program.Commands)
    commandNames.emplace_back(command.Name);
  out << "  if [[ $cword -eq 1 ]]; then\n";
  out << "    COMPREPLY=($(compgen -W " << Quoted(Words(commandNames) + " " + Words(programOptions))
      << " -- \"$cur\"))\n";
  out << "    return\n  fi\n";
  out << "  case ${words[1]} in\n";
  for (const auto& command : program.Commands) {
    std::vector<std::string> options{"--help"};
    std::vector<std::string> fileOptions;
    std::vector<std::string> valueOptions;
    for (const auto& option : command.Options) {
      for (auto& name : OptionNames(option)) {
        if (option.Completion == "file")
          fileOptions.push_back(name);
        else if (!option.Argument.empty())
          valueOptions.push_back(name);
        options.push_back(std::move(name));
      }
    }
    out << "    " << command.Name << ")\n";
    if (!fileOptions.empty()) {
      out << "      case $prev in\n";
      std::string alternatives;
      for (const auto& name : fileOptions)
        alternatives += (alternatives.empty() ? "" : "|") + name;
      out << "        " << alternatives << ") _filedir; return ;;\n";
      out << "      esac\n";
    }
    if (!valueOptions.empty()) {
      std::string alternatives;
      for (const auto& name : valueOptions)
        alternatives += (alternatives.empty() ? "" : "|") + name;
      out << "      case $prev in\n        " << alternatives << ") return ;;\n      esac\n";
    }
    out << "      if [[ $cur == -* ]]; then\n";
    out << "        COMPREPLY=($(compgen -W " << Quoted(Words(options)) << " -- \"$cur\"))\n";
    out << "      fi\n";
    if (command.FileArguments)
      out << "      [[ $cur == -* ]] || _filedir\n";
    out << "      ;;\n";
  }
  out << "  esac\n}\n";
  out << "complete -F " << function << " " << program.Name << "\n";
  return out.str();
}

std::string FormatZshCompletion(const THelpProgram& program) {
  std::ostringstream out;
  const std::string function = "_" + ShellName(program.Name);
  out << "#compdef " << program.Name << "\n\n";
  auto specs = [](const std::vector<THelpOption>& options, std::string_view indent) {
    std::string text;
    for (const auto& option : options) {
      const std::vector<std::string> names = OptionNames(option);
      std::string description(option.Text.substr(0, option.Text.find(". ")));
      if (!description.empty() && description.back() == '.')
        description.pop_back();
      for (char& c : description) {
        if (c == '[' || c == ']' || c == ':' || c == '\'')
          c = ' ';
      }
      std::string exclusion;
      if (names.size() > 1) {
        exclusion = "(";
        for (const auto& name : names)
          exclusion += name + " ";
        exclusion.back() = ')';
      }
      for (const auto& name : names) {
        std::string spec = exclusion + name + "[" + description + "]";
        if (!option.Argument.empty())
          spec += ":" + std::string(option.Argument) + ":" +
                  (option.Completion == "file" ? "_files" : " ");
        text += std::string(indent) + Quoted(spec) + " \\\n";
      }
    }
    return text;
  };
  if (program.Commands.empty()) {
    out << "_arguments -s \\\n" << specs(program.Options, "  ") << "  '*:file:_files'\n";
    return out.str();
  }
  out << function << "() {\n  local curcontext=\"$curcontext\" state line\n";
  out << "  local -a commands\n  commands=(\n";
  for (const auto& command : program.Commands) {
    std::string summary(command.Summary);
    for (char& c : summary) {
      if (c == ':' || c == '\'')
        c = ' ';
    }
    out << "    " << Quoted(std::string(command.Name) + ":" + summary) << "\n";
  }
  out << "  )\n";
  out << "  _arguments -C \\\n"
      << specs(program.Options, "    ") << "    '1: :->command' \\\n    '*:: :->args'\n";
  out << "  case $state in\n";
  out << "    command) _describe -t commands " << Quoted(std::string(program.Name) + " command")
      << " commands ;;\n";
  out << "    args)\n      case $words[1] in\n";
  for (const auto& command : program.Commands) {
    out << "        " << command.Name << ")\n          _arguments -s \\\n";
    out << specs(command.Options, "            ");
    out << "            '--help[print the command'\\''s options]' \\\n";
    out << "            " << (command.FileArguments ? "'*:file:_files'" : "'*: :'") << " ;;\n";
  }
  out << "      esac ;;\n";
  out << "  esac\n}\n\n" << function << " \"$@\"\n";
  return out.str();
}

} // namespace ostrel::docs
