/*
 * Reads a saved mail from its raw bytes into decoded header texts, address lists and one body
 * text. Parse splits the bytes into lines, and ReadEntity separates header fields from body lines;
 * the same function then reads the parts of a multipart body, which FirstPlainText searches
 * recursively. Everything stays bytes until the encoding is settled: HeaderText picks it for
 * headers, BodyText for the body after the transfer encoding is undone. Field and parameter names
 * are stored in lower case, so lookups must pass lower-case names.
 */
#include "mail/mime/EmlMessage.h"

#include <QList>
#include <QStringDecoder>
#include <optional>

#include "mail/mime/IdCoderHeader.h"
#include "mail/mime/IdHeaderCoder.h"
#include "platform/Exception.h"
#include "text/encoding/Base64.h"
#include "text/encoding/StringUtils.h"

namespace {

struct THeaderField {
    QByteArray Name;   // lower case
    QByteArray Value;  // unfolded, blanks at both ends removed
};

struct TEntity {
    QList<THeaderField> Fields;
    QList<QByteArray> BodyLines;
};

bool IsWsp(char c) {
    return c == ' ' || c == '\t';
}

bool IsFieldName(QByteArrayView name) {
    if (name.isEmpty()) {
        return false;
    }
    for (const char c : name) {
        // Bytes from 0x80 up fail whether char is signed (negative, below 33) or unsigned (above
        // 126).
        if (c < 33 || c > 126 || c == ':') {
            return false;
        }
    }
    return true;
}

// The lines without their CR LF or LF.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // A final line feed ends the last line and does not begin another: "a\r\nb\r\n" gives two
    // lines, not three.
    if (!lines.isEmpty() && lines.last().isEmpty() && bytes.endsWith('\n')) {
        lines.removeLast();
    }
    return lines;
}

// Header fields up to the first empty line, then the body. Nothing when the lines do not start
// with a header field.
std::optional<TEntity> ReadEntity(const QList<QByteArray>& lines, bool requireHeader) {
    TEntity entity;
    qsizetype i = 0;
    if (requireHeader && !lines.isEmpty() && lines[0].startsWith("From ")) {
        ++i;  // the separator line of a mailbox file
    }
    for (; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QByteArray& line = lines[i];
        if (IsWsp(line[0]) && !entity.Fields.isEmpty()) {
            // The continuation keeps its leading blank, and the line break is already gone, which
            // is what unfolding requires. Trimming waits until the fields are complete, because a
            // value may still grow here.
            entity.Fields.last().Value += line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // The name is trimmed before the test, so "Subject : x" is accepted as a field.
        if (colon < 0 || !IsFieldName(QByteArrayView(line).first(colon).trimmed())) {
            if (!entity.Fields.isEmpty()) {
                continue;  // a stray line in a header that has begun is skipped
            }
            if (requireHeader) {
                return std::nullopt;
            }
            entity.BodyLines = lines.mid(i);  // a part without a header
            return entity;
        }
        entity.Fields.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1)});
    }
    if (requireHeader && entity.Fields.isEmpty()) {
        return std::nullopt;
    }
    for (THeaderField& field : entity.Fields) {
        field.Value = field.Value.trimmed();
    }
    // Skips the empty line that ended the header. When there was none, i equals the line count and
    // the minimum leaves an empty body.
    entity.BodyLines = lines.mid(std::min(i + 1, lines.size()));
    return entity;
}

QList<QByteArray> FieldValues(const TEntity& entity, QByteArrayView name) {
    QList<QByteArray> values;
    for (const THeaderField& field : entity.Fields) {
        if (field.Name == name) {
            values.append(field.Value);
        }
    }
    return values;
}

QByteArray FieldValue(const TEntity& entity, QByteArrayView name) {
    const QList<QByteArray> values = FieldValues(entity, name);
    return values.isEmpty() ? QByteArray() : values.first();
}

bool IsValidUtf8(QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode does its work when its result is converted to QString, so the conversion has to
    // happen before hasError is asked.
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// Header bytes as text: raw ISO-2022-JP, UTF-8 (ASCII among it), or whatever detection finds.
QString HeaderText(const QByteArray& value) {
    // Tested first because ISO-2022-JP consists of 7-bit bytes and would pass as valid UTF-8 with
    // its escape sequences left in the text.
    if (value.contains('\x1B')) {
        return TStringUtils::ToUnicode(value, 50222);
    }
    if (IsValidUtf8(value)) {
        return QString::fromUtf8(value);
    }
    return TStringUtils::ToUnicode(value);
}

// The media type in lower case and the parameters of a Content-Type value.
struct TContentType {
    QByteArray MediaType;
    QList<std::pair<QByteArray, QByteArray>> Parameters;

    // The first parameter of that name wins; empty when there is none.
    QByteArray Parameter(QByteArrayView name) const {
        for (const auto& [key, value] : Parameters) {
            if (key == name) {
                return value;
            }
        }
        return {};
    }
};

// Splits at ";" outside quoted strings; a quoted value loses its quotes and backslashes.
TContentType ParseContentType(const QByteArray& value) {
    // Starts with one empty piece, so that first() and last() are valid even for an empty value.
    QList<QByteArray> pieces{QByteArray()};
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted && c == '\\' && i + 1 < value.size()) {
            pieces.last() += value[++i];
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            pieces.append(QByteArray());
            continue;
        }
        // Quotes stay in the piece for now. They shield blanks inside them from the trimming below
        // and are removed after it: charset = "a;b" is one piece and gives a;b.
        pieces.last() += c;
    }
    TContentType type{pieces.first().trimmed().toLower(), {}};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Splitting at the first "=" keeps later ones in the value, as boundaries may contain
        // them.
        const qsizetype equals = pieces[i].indexOf('=');
        if (equals < 0) {
            continue;
        }
        QByteArray parameter = pieces[i].mid(equals + 1).trimmed();
        if (parameter.size() >= 2 && parameter.startsWith('"') && parameter.endsWith('"')) {
            parameter = parameter.mid(1, parameter.size() - 2);
        }
        type.Parameters.append({pieces[i].left(equals).trimmed().toLower(), parameter});
    }
    return type;
}

int HexValue(char c) {
    // The position in the string is the digit's value, -1 for other characters; lower-case letters
    // are moved to upper case first.
    return int(QByteArrayView("0123456789ABCDEF").indexOf(c >= 'a' && c <= 'f' ? char(c - 32) : c));
}

QByteArray DecodeQuotedPrintable(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        while (!line.isEmpty() && IsWsp(line.back())) {
            // This has to precede the search for "=", or a soft break followed by blanks would not
            // be seen at the end of the line.
            line.chop(1);  // blanks at a line's end were added in transport
        }
        bool softBreak = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != '=') {
                bytes += line[i];
            } else if (i + 1 == line.size()) {
                // The "=" at the line's end is dropped and no line break is written: the lines
                // "ab=" and "c" give "abc".
                softBreak = true;
            } else if (i + 2 < line.size() && HexValue(line[i + 1]) >= 0 && HexValue(line[i + 2]) >= 0) {
                bytes += char(HexValue(line[i + 1]) * 16 + HexValue(line[i + 2]));
                i += 2;
            } else {
                // An "=" without two hex digits after it is kept as text, and the characters after
                // it are read normally.
                bytes += '=';
            }
        }
        // Breaks go between lines, not after the last one, the same as the join for unencoded
        // bodies.
        if (!softBreak && n + 1 < lines.size()) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

QByteArray DecodeTransfer(const TEntity& entity) {
    const QByteArray encoding = FieldValue(entity, "content-transfer-encoding").toLower();
    if (encoding == "base64") {
        // Base64 groups may run across line ends, so the lines are joined without a separator.
        return TBase64::Decode(entity.BodyLines.join());
    }
    if (encoding == "quoted-printable") {
        return DecodeQuotedPrintable(entity.BodyLines);
    }
    // Also reached for a missing or unknown encoding; the bytes are then taken as they are.
    return entity.BodyLines.join("\r\n");
}

QString CrLfLines(QString text) {
    // The pairs go first; replacing single CR characters first would turn one CR LF into two
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString BodyText(const TEntity& entity, const TContentType& type) {
    // The transfer encoding must be undone before the charset is applied, since it yields the
    // bytes that the charset describes.
    const QByteArray bytes = DecodeTransfer(entity);
    const QString charset = QString::fromLatin1(type.Parameter("charset"));
    const TIdHeaderCoder* coder =
        charset.isEmpty() ? nullptr : THeaderCoderRegistry::Instance().Find(charset);
    // Without a charset we know, the bytes tell their encoding.
    return CrLfLines(coder ? coder->Decode(charset, bytes) : TStringUtils::ToUnicode(bytes));
}

// The parts of a multipart body between its boundary lines.
QList<QList<QByteArray>> SplitParts(const QList<QByteArray>& lines, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    QList<QList<QByteArray>> parts;
    bool inPart = false;
    for (const QByteArray& line : lines) {
        // Trimming lets a delimiter with trailing blanks match.
        const QByteArray trimmed = line.trimmed();
        if (trimmed == delimiter + "--") {
            break;
        }
        if (trimmed == delimiter) {
            parts.append(QList<QByteArray>());
            inPart = true;
        } else if (inPart) {
            parts.last().append(line);
        }
    }
    return parts;
}

bool IsAttachment(const TEntity& entity) {
    // The field has the form of a Content-Type value, so the same parser yields the word before
    // the first ";".
    return ParseContentType(FieldValue(entity, "content-disposition")).MediaType == "attachment";
}

// The first text/plain entity, depth first; nothing when there is none.
std::optional<QString> FirstPlainText(const TEntity& entity, int depth) {
    const TContentType type = ParseContentType(FieldValue(entity, "content-type"));
    const QByteArray boundary = type.Parameter("boundary");
    // The depth limit bounds the recursion for deeply nested input. A multipart entity that is too
    // deep or has no boundary falls through to the tests below and gives nothing.
    if (type.MediaType.startsWith("multipart/") && !boundary.isEmpty() && depth < 32) {
        for (const QList<QByteArray>& partLines : SplitParts(entity.BodyLines, boundary)) {
            const std::optional<TEntity> part = ReadEntity(partLines, false);
            if (part) {
                // This tests whether a text was found, not whether it has content: an empty plain
                // part ends the search too.
                if (auto text = FirstPlainText(*part, depth + 1)) {
                    return text;
                }
            }
        }
        return std::nullopt;
    }
    // An entity without a Content-Type counts as plain text.
    if ((type.MediaType.isEmpty() || type.MediaType == "text/plain") && !IsAttachment(entity)) {
        return BodyText(entity, type);
    }
    return std::nullopt;
}

QString MessageBody(const TEntity& message) {
    const TContentType type = ParseContentType(FieldValue(message, "content-type"));
    if (type.MediaType.startsWith("multipart/")) {
        return FirstPlainText(message, 0).value_or(QString());
    }
    // A single-part message's text is its body whatever its text type.
    if (type.MediaType.isEmpty() || type.MediaType.startsWith("text/")) {
        return BodyText(message, type);
    }
    // Other media types, such as a lone image, leave the body empty.
    return {};
}

// A field may occur more than once, so the values are joined into one list. They are converted one
// by one beforehand, as their raw bytes may differ in encoding.
std::vector<TMailboxText::TMailbox> Addresses(const TEntity& message, QByteArrayView name) {
    QStringList values;
    for (const QByteArray& value : FieldValues(message, name)) {
        values.append(HeaderText(value));
    }
    return IdCoderHeader::DecodeAddresses(values.join(QStringLiteral(", ")));
}

}  // namespace

TEmlMessage TEmlMessage::Parse(const QByteArray& bytes) {
    const std::optional<TEntity> message = ReadEntity(SplitLines(bytes), true);
    if (!message) {
        throw EConvertError(QStringLiteral("メールのヘッダーが見つかりません。"));
    }
    TEmlMessage result;
    // Raw bytes become text first; the encoded words in that text are decoded afterwards.
    result.Subject = IdCoderHeader::DecodeHeader(HeaderText(FieldValue(*message, "subject")));
    result.From = Addresses(*message, "from");
    result.To = Addresses(*message, "to");
    result.Cc = Addresses(*message, "cc");
    result.Bcc = Addresses(*message, "bcc");
    result.Body = MessageBody(*message);
    return result;
}
