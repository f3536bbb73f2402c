/* suggest.cpp: edit distances and the nearest names. */
#include "host/suggest.h"

#include <stdint.h>

#include <algorithm>

namespace {

// Finds the known names that a mistyped word may have meant. NearestNames folds the word and the
// candidates, keeps those within a few edits or where one contains the other, and returns their
// indices, nearest first; DidYouMean joins names that are already quoted into a question. Folding
// trims spaces and tabs at the ends and lowers ASCII letters only, so other bytes must match
// exactly.
std::string Folded(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t"), end = text.find_last_not_of(" \t");
    std::string t = begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
    for (char &c : t)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return t;
}

} // namespace

int32_t EditDistance(const std::string &first, const std::string &second)
{
    std::string a = Folded(first), b = Folded(second);
    size_t n = a.size(), m = b.size();
    /* Three rows of the table: the one before last is for swaps. */
    std::vector<int32_t> before(m + 1), last(m + 1), row(m + 1);
    for (size_t j = 0; j <= m; j++) last[j] = (int32_t)j;
    for (size_t i = 1; i <= n; i++) {
        row[0] = (int32_t)i;
        for (size_t j = 1; j <= m; j++) {
            int32_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            // Counts two swapped neighbours as one edit: for "teh" and "the" the last cell takes
            // before[1], which is 0, plus 1, where two substitutions would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // The two swaps rotate the rows without copying. row is left with stale values, which the
        // next pass overwrites from index 0 on.
        before.swap(last);
        last.swap(row);
    }
    return last[m];
}

std::vector<size_t> NearestNames(const std::string &given,
                                 const std::vector<std::string> &candidates, size_t most)
{
    std::string g = Folded(given);
    if (g.empty()) return {};
    /* Up to a third of the word may be wrong (at least one letter, at most four). */
    int32_t allowed = std::clamp((int32_t)g.size() / 3, 1, 4);
    std::vector<std::pair<int32_t, size_t>> near;
    for (size_t i = 0; i < candidates.size(); i++) {
        std::string c = Folded(candidates[i]);
        if (c.empty()) continue;
        int32_t d = EditDistance(g, c);
        bool contains = g.size() >= 3 && (c.find(g) != std::string::npos ||
                                          (c.size() >= 3 && g.find(c) != std::string::npos));
        // For a containing match the distance is capped at allowed, so the extra length does not
        // push it down: "form" is 9 edits from "output format" but ranks as 1.
        if (d <= allowed || contains) near.push_back({contains ? std::min(d, allowed) : d, i});
    }
    // The sort is stable so that candidates at the same distance keep the order the caller gave
    // them.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<size_t> best;
    for (size_t i = 0; i < near.size() && best.size() < most; i++) best.push_back(near[i].second);
    return best;
}

std::string DidYouMean(const std::vector<std::string> &quoted)
{
    if (quoted.empty()) return "";
    std::string text = "did you mean ";
    for (size_t i = 0; i < quoted.size(); i++) {
        // Only the last name is joined with "or": three names read as a, b or c, and two as a or
        // b.
        if (i > 0) text += i + 1 == quoted.size() ? " or " : ", ";
        text += quoted[i];
    }
    return text + "?";
}
