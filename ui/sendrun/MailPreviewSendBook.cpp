/*
 * Remembers which mails of a build were handled, across several send runs. Unsent hands out the
 * rest and notes their indexes; MarkSent translates a run's positions back through that note.
 */
#include "ui/sendrun/MailPreviewSendBook.h"

void TMailPreviewSendBook::Reset(size_t mailCount) {
    FSent.assign(mailCount, false);
    FOffered.clear();
    FSentCount = 0;
}

std::vector<TRowMailData> TMailPreviewSendBook::Unsent(const std::vector<TRowMailData>& mails) {
    if (FSent.size() != mails.size())
        Reset(mails.size());
    FOffered.clear();
    std::vector<TRowMailData> unsent;
    for (size_t i = 0; i < mails.size(); ++i) {
        if (!FSent[i]) {
            FOffered.push_back(i);
            unsent.push_back(mails[i]);
        }
    }
    return unsent;
}

// If mail 1 of four was sent, Unsent offered 0, 2, 3, so position 1 marks mail 2. Repeated
// positions count once.
void TMailPreviewSendBook::MarkSent(const std::vector<int>& sentPositions) {
    for (const int position : sentPositions) {
        if (position < 0 || size_t(position) >= FOffered.size())
            continue;
        if (const size_t mail = FOffered[size_t(position)]; !FSent[mail]) {
            FSent[mail] = true;
            ++FSentCount;
        }
    }
}
