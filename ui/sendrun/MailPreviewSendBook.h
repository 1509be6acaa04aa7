#pragma once

#include <vector>

#include "mail/model/MailData.h"

// Which built mails of a preview its send runs handled, so that sending all again offers only the
// rest: a mail counts once a run reported it sent (or failed: the preview marks those too, since a
// mail whose reply never came may have arrived), whatever later runs do.
class TMailPreviewSendBook {
public:
    // A new build: nothing of it was sent.
    void Reset(size_t mailCount);
    // The mails not sent yet, in build order, for the next run.
    std::vector<TRowMailData> Unsent(const std::vector<TRowMailData>& mails);
    // The run over the last Unsent list sent these of it (positions in that list).
    void MarkSent(const std::vector<int>& sentPositions);
    size_t SentCount() const { return FSentCount; }
    // The mail index of each entry of the last Unsent list, ascending.
    const std::vector<size_t>& Offered() const { return FOffered; }

private:
    std::vector<bool> FSent;
    // The mail index of each entry of the last Unsent list.
    std::vector<size_t> FOffered;
    size_t FSentCount = 0;
};
