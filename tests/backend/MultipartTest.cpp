/*
 * Checks the two steps of reading an uploaded form: taking the boundary out of a content type,
 * then splitting a body at that boundary into named parts. The bodies are written out byte by
 * byte, so line ends and delimiters are exactly what the parser sees. Malformed input must come
 * back as a missing value or a failed result.
 */
#include "backend/api/Multipart.h"

#include <gtest/gtest.h>

namespace backendtest {
namespace {

TEST(MultipartTest, ReadsTheBoundaryOfAFormOnly)
{
    EXPECT_EQ(backend::MultipartBoundary("multipart/form-data; boundary=abc"), "abc");
    // The media type matches in any letter case, other parameters may come first, and quotes let
    // the boundary hold a space.
    EXPECT_EQ(backend::MultipartBoundary("Multipart/Form-Data; charset=x; boundary=\"a b\""), "a b");
    for (const char* other : {"application/json", "multipart/form-data", "multipart/form-data; boundary=",
                              "multipart/mixed; boundary=abc", "text/plain; boundary=abc"})
        EXPECT_FALSE(backend::MultipartBoundary(other).has_value()) << other;
}

TEST(MultipartTest, SplitsNamedPartsKeepingBinaryBytes)
{
    // The explicit length keeps the zero byte in the middle. The count of 7 is six written bytes
    // plus the literal's terminating zero, so the part also ends in a zero byte. Its line break
    // and dash resemble the start of a delimiter but must stay in the content.
    const std::string body = std::string("preamble\r\n--XY\r\n") +
                             "Content-Disposition: form-data; name=\"data\"\r\n\r\n{\"a\":1}\r\n--XY\r\n" +
                             "content-disposition: form-data; name=\"logs\"; filename=\"logs\"\r\n" +
                             "Content-Type: application/zip\r\n\r\n" + std::string("P\0K\r\n-", 7) +
                             "\r\n--XY--\r\n";
    auto form = backend::ParseMultipart(body, "XY");
    ASSERT_TRUE(form.ok()) << form.error();
    EXPECT_EQ(form->parts.size(), 2u);
    EXPECT_EQ(form->parts["data"], "{\"a\":1}");
    EXPECT_EQ(form->parts["logs"], std::string("P\0K\r\n-", 7));
}

TEST(MultipartTest, RefusesMalformedForms)
{
    const std::string part = "--XY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n";
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"no boundary", "just text"},
        {"an unterminated part", "--XY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx"},
        {"unterminated headers", "--XY\r\nContent-Disposition: form-data; name=\"a\""},
        {"a part without a name", "--XY\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XY--"},
        {"a name given twice", part + part + "--XY--"},
        {"junk after a boundary", "--XYjunk\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(backend::ParseMultipart(c.body, "XY").ok()) << c.what;
    std::string many;
    // The names p0 to p16 all differ, so the refusal comes from the count of 17 and not from a
    // repeated name.
    for (int i = 0; i < 17; ++i)
        many += "--XY\r\nContent-Disposition: form-data; name=\"p" + std::to_string(i) + "\"\r\n\r\nx\r\n";
    EXPECT_FALSE(backend::ParseMultipart(many + "--XY--", "XY").ok()) << "too many parts";
}

} // namespace
} // namespace backendtest
