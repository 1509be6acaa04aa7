/*
 * Checks the attachment record of the mail model, which holds a path, a name and a content type,
 * and the arrays made of it. The factories leave out trailing values, clones are separate objects
 * with equal contents, and the array comparer puts arrays in order. GetFileContentType is tested
 * apart from the records: it maps a file name to a content type.
 */
#include "mail/model/MailDataAttached.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(MailDataAttached, FactoriesAndEquality) {
    const IMailDataAttachedPtr bare = EMail::CreateMailDataAttached("/tmp/a.pdf");
    EXPECT_EQ(bare->GetName(), "");
    EXPECT_EQ(bare->GetContentType(), "");
    const IMailDataAttachedPtr named = EMail::CreateMailDataAttached("/tmp/a.pdf", "見積.pdf");
    EXPECT_EQ(named->GetName(), "見積.pdf");
    // The content type stays empty although the name ends in .pdf: the factory doesn't derive it
    // from the extension.
    EXPECT_EQ(named->GetContentType(), "");
    const IMailDataAttachedPtr full = EMail::CreateMailDataAttached("/tmp/a.pdf", "a.pdf", "application/pdf");
    EXPECT_EQ(full->GetContentType(), "application/pdf");

    const IMailDataAttachedPtr clone = full->Clone();
    EXPECT_NE(clone, full);
    EXPECT_TRUE(clone->Equal(*full));
    clone->SetContentType("text/plain");
    EXPECT_TRUE(clone->NotEqual(*full));
    EXPECT_EQ(full->GetContentType(), "application/pdf");
}

// The extension is looked up without regard to case and must belong to the last path part, with
// "/" and "\" both ending a directory: "dir.pdf/file" has no extension. In ".pdf" the whole name
// counts as the extension. An unlisted extension gives application/octet-stream.
TEST(MailDataAttached, ContentTypesByExtension) {
    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"a.txt", "text/plain"},
        {"A.HTML", "text/html"},
        {"x/y/photo.JpEg", "image/jpeg"},
        {"z.ai", "application/postscript"},
        {"z.gzip", "application/x-tar"},
        {"z.gz", "application/octet-stream"},
        {"z.mp4", "audio/mp4"},
        {"z.rpm", "audio/x-pn-realaudio-plugin"},
        {"z.3g2", "video/3gpp2"},
        {"z.asf", "video/3gpp"},
        {"z.jad", "text/vnd.sun.j2me.app-descriptor"},
        {"z.exe", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
        {"dir.pdf/file", "application/octet-stream"},
        {"dir.pdf\\file", "application/octet-stream"},
        {".pdf", "application/pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailDataAttached::GetFileContentType(c.file), c.type) << c.file;
}

TEST(MailDataAttached, ArraysCloneAndCompare) {
    const TMailDataAttachedDynArray list = {EMail::CreateMailDataAttached("p1", "n1", "t1"),
                                            EMail::CreateMailDataAttached("p2", "n2", "t2")};
    const TMailDataAttachedDynArray clone = MailDataAttachedDynArray::Clone(list);
    EXPECT_NE(clone[0], list[0]);
    EXPECT_TRUE(EMail::Equal(clone, list));
    EXPECT_EQ(TMailDataAttachedDynArrayComparer::Compare(clone, list), 0);

    // Both arrays start with the same element, so the result comes from the second one: p2, n2, t2
    // on the left against the arguments on the right.
    const auto compare = [&](const char* path, const char* name, const char* type) {
        return TMailDataAttachedDynArrayComparer::Compare(
            list, {list[0], EMail::CreateMailDataAttached(path, name, type)});
    };
    EXPECT_EQ(compare("p3", "n0", "t0"), -1);  // the path decides before the name
    // The paths tie, and "n2" after "n1" gives 1 before the types are looked at.
    EXPECT_EQ(compare("p2", "n1", "t9"), 1);
    EXPECT_EQ(compare("p2", "n2", "t3"), -1);
    // The shorter array comes first, although its "p2" sorts after the "p1" that starts the other.
    EXPECT_EQ(TMailDataAttachedDynArrayComparer::Compare({list[1]}, list), -1);
    EXPECT_FALSE(EMail::Equal(list, {list[0]}));
}

}  // namespace
