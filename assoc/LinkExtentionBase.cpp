/*
 * Turns a failed extension check into an exception, so engines can stop before touching files.
 */
#include "assoc/LinkExtentionBase.h"

#include "shared/Tavolex.h"

void TLinkExtentionBase::CheckExt(const QString& ext) {
    if (!TTavolex::IsValidExt(ext))
        throw IllegalExtException(QStringLiteral("拡張子に間違いがあります。"));
}
