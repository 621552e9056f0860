// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <type_traits>

// Whether name matches pattern, where '*' stands for any run of elements,
// '?' for one, and every other element for one that same() takes as equal
// to it. On a mismatch after a '*', that '*' takes one element more: no
// recursion, no memory beyond a few indexes. View is QStringView or
// QByteArrayView.
template <typename View, typename Same>
bool matchesWildcard(View pattern, View name, Same same)
{
    using Element = std::remove_cv_t<typename View::value_type>;
    const Element star(u'*'), any(u'?');
    decltype(pattern.size()) p = 0, n = 0;
    decltype(pattern.size()) starAt = -1, resumeAt = 0; // the last '*' and where its run ends so far
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == star) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == any || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == star)
        ++p;
    return p == pattern.size();
}
