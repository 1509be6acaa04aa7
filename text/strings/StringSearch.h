/*
 * Finds parts in a text and cuts the text at them, once for both QString and QByteArray.
 * MultiStrPos asks PosEx for each part and takes the nearest hit; Split calls MultiStrPos again
 * and again, moving its start past each separator found. The functions share no state, and their
 * results are the 1-based positions that Split converts back to 0-based indexes for mid.
 */
#pragma once

#include <QList>

// Searching and splitting shared by the text and byte-string forms of TUtility (QString or
// QByteArray). Positions are 1-based, 0 meaning "not found"; an empty part is never found.
namespace StringSearch {

// Without the check for an empty part, indexOf would report a match at the offset itself. A miss
// gives -1 + 1 = 0, the "not found" value.
template <typename S>
int PosEx(const S& part, const S& s, int offset) {
    if (part.isEmpty() || offset < 1 || offset > s.size()) {
        return 0;
    }
    return int(s.indexOf(part, offset - 1) + 1);
}

template <typename S>
int RPos(const S& s, const S& part) {
    return part.isEmpty() ? 0 : int(s.lastIndexOf(part) + 1);
}

// Counts without overlap, because the search goes on after the whole match: "aa" occurs once in
// "aaa". An empty part starts at -1 and so counts 0, where the step of size 0 would never advance.
template <typename S>
int CountString(const S& s, const S& part) {
    int count = 0;
    for (qsizetype at = part.isEmpty() ? -1 : s.indexOf(part); at >= 0;
         at = s.indexOf(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The strict comparison lets the earlier part win at equal positions, so a longer part must stand
// before its own beginning, as CR LF before CR. When nothing matches, found comes back empty
// rather than with its former value.
template <typename S>
int MultiStrPos(const S& s, const QList<S>& parts, int offset, S& found) {
    int best = 0;
    found = S();
    for (const S& part : parts) {
        const int at = PosEx(part, s, offset);
        if (at > 0 && (best == 0 || at < best)) {
            best = at;
            found = part;
        }
    }
    return best;
}

// With "," alone, "a,b," gives "a", "b" and ""; with several separators the empty last piece is
// left out. An empty text therefore gives one empty piece or none at all.
template <typename S>
QList<S> Split(const S& s, const QList<S>& separators, bool keep) {
    const bool single = separators.size() == 1;
    QList<S> pieces;
    int start = 1;
    S found;
    for (int at = MultiStrPos(s, separators, start, found); at > 0;
         at = MultiStrPos(s, separators, start, found)) {
        // For "a,b" the comma is at 2, so keep gives end 2 and the piece "a,", otherwise end 1 and
        // "a".
        const int end = keep ? at - 1 + int(found.size()) : at - 1;
        pieces.append(s.mid(start - 1, end - (start - 1)));
        // After a separator at the very end, start is one past the text; PosEx then returns 0 and
        // the loop ends.
        start = at + int(found.size());
    }
    const S rest = s.mid(start - 1);
    if (single || separators.isEmpty() || !rest.isEmpty()) {
        pieces.append(rest);
    }
    return pieces;
}

}  // namespace StringSearch
