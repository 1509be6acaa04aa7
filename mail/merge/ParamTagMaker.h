#pragma once

#include <QString>
#include <map>

class TTagAttributes;

// The model of one merge tag "<#p col=... value=... option=... head=... foot=...>": read from a tag
// text and printed back as one.
class TParamTagMaker {
public:
    enum TParamTagOption {
        ptoHanToZen,
        ptoTrim,
        ptoDeleteLinefeed,
        ptoBreakLine,
        ptoHtmlEscape,
        ptoUrlEncode,
        ptoUseHeadMeta,
        ptoUseFootMeta,
    };
    // The options present, each with its value (the line width, the charset, or empty).
    using TParamTagOptions = std::map<TParamTagOption, QString>;

    TParamTagMaker(int colIndex, const QString& value);

    void Init();
    int GetColIndex() const { return FColIndex; }
    void SetColIndex(int colIndex) { FColIndex = colIndex; }
    QString GetDefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const QString& value) { FDefaultValue = value; }
    QString GetCellHead() const { return FCellHead; }
    void SetCellHead(const QString& head) { FCellHead = head; }
    QString GetCellFoot() const { return FCellFoot; }
    void SetCellFoot(const QString& foot) { FCellFoot = foot; }
    bool HasOption(TParamTagOption option) const { return FOptions.count(option) != 0; }
    QString GetOptionValue(TParamTagOption key) const;
    void SetOption(TParamTagOption option, const QString& value) { FOptions[option] = value; }
    const TParamTagOptions& GetOptions() const { return FOptions; }

    // Init, then every "p" tag of the text sets column, value, head and foot and adds its options.
    // Raises EConvertError on a malformed "%" sequence in an attribute.
    void ParseTag(const QString& tag);
    void ParseHTMLTag(const QString& tagName, const TTagAttributes& attributes);
    // Adds the options named in an option attribute (comma text, any case) to the dictionary.
    static void ParseOptionStrings(const QString& optionStr, TParamTagOptions& options);
    // The tag text of the model.
    QString Tag() const;
    // One printed attribute: a blank, name, "=" and the quoted value ("%" and "+" URL-encoded);
    // empty for an empty value.
    static QString EscapeAttr(const QString& name, const QString& value);
    bool Equals(const TParamTagMaker& other) const;

private:
    int FColIndex = 0;
    QString FDefaultValue;
    QString FCellHead;
    QString FCellFoot;
    TParamTagOptions FOptions;
};
