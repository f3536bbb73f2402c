/* suggest.h: "did you mean" for names the user misspelt.
 *
 * Names compare ignoring case and surrounding spaces. A candidate is near when its
 * edit distance (insertions, deletions, substitutions and swaps of two neighbours)
 * is small for the length of the word, or when one of the two contains the other.
 */
#pragma once

#include <string>
#include <vector>

/* The edit distance between a and b, case ignored. */
int32_t EditDistance(const std::string &a, const std::string &b);

/* The indexes of the candidates nearest to given, best first, at most `most`; empty
 * when none is near enough to be worth naming. */
std::vector<size_t> NearestNames(const std::string &given,
                                 const std::vector<std::string> &candidates, size_t most);

/* "did you mean "a", "b" or "c"?" for the names given (empty for none). */
std::string DidYouMean(const std::vector<std::string> &quoted);
