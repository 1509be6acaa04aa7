#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Converts header text of one or more charsets between text and bytes.
class TIdHeaderCoder {
public:
    virtual ~TIdHeaderCoder() = default;
    virtual QString Decode(const QString& charset, const QByteArray& bytes) const = 0;
    virtual QByteArray Encode(const QString& charset, const QString& text) const = 0;
    virtual bool CanHandle(const QString& charset) const = 0;
};

// The header coders, asked from the most recently registered one backwards. The coder of the
// charsets that TCodePage knows (UTF-8 among them) comes first, then the ISO-2022-JP coder, so
// that one answers for ISO-2022-JP.
class THeaderCoderRegistry {
public:
    static THeaderCoderRegistry& Instance();

    void Register(std::shared_ptr<const TIdHeaderCoder> coder);
    void Unregister(const TIdHeaderCoder* coder);
    // Nothing when no coder handles the charset.
    const TIdHeaderCoder* Find(const QString& charset) const;

private:
    THeaderCoderRegistry();
    std::vector<std::shared_ptr<const TIdHeaderCoder>> FCoders;
};
