/* printable.h: outside text made safe to print on a terminal.
 *
 * Messages quote paths, keys and bytes that came from files and arguments. Before they
 * reach the terminal every control byte (but newline and tab), DEL and every byte that
 * is not part of a valid UTF-8 sequence is shown as \xNN, so that a binary file cannot
 * write raw bytes (or terminal escapes) to the user's screen.
 */
#pragma once

#include <string>

std::string PrintableText(const std::string &text);
