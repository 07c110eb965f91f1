#pragma once
// Splits a Windows command line into its arguments the way
// CommandLineToArgvW does, so the rule is ours and tested as a table.

#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// The first argument, the program, ends at the next blank (space or tab),
// or, when it starts with a quote, at the next quote; backslashes are plain
// there. The others follow the quoting rules:
//   2n backslashes and a quote: n backslashes, the quote toggles quoting;
//   2n+1 backslashes and a quote: n backslashes and a literal quote;
//   backslashes before anything else: kept as they are;
//   a blank outside quotes ends an argument; "" is an empty argument;
//   inside quotes, "" is a literal quote and ends the quoting (three quotes
//   in a row, counting the one that opened, make one literal quote).
// An empty line gives no arguments.
std::vector<std::u16string> split_windows_command_line(std::u16string_view line);

}  // namespace ombrix
