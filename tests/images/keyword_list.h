// Keyword lists for the tests: a fresh empty list on the heap, and the
// keywords of a list in order.
#pragma once

#include <string>
#include <vector>

#include "images/metadata.h"

inline KeywordList *NewList()
{
    KeywordList *list = new KeywordList;
    ClearKeywordList(list);
    return list;
}

inline std::vector<std::string> Keywords(const KeywordList *list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count; i++) out.push_back(list->keywords[i]);
    return out;
}
