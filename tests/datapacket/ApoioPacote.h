#pragma once
// Helpers shared by the data packet tests.
#include "FixtureDatabase.h"
#include "datapacket/PacoteDadosXML.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Bytes of a file under tests/fixtures/datapacket/.
inline QByteArray LeFixturePacote(const QString& nome) {
    QFile f(testsupport::fixturesDir() + QStringLiteral("/datapacket/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << nome.toStdString();
    return f.readAll();
}

inline PacoteDadosXML::Campo CampoTexto(const QString& nome, int largura = 30) {
    PacoteDadosXML::Campo c;
    c.nome = nome;
    c.tipo = QStringLiteral("string");
    c.propriedades.append({QStringLiteral("WIDTH"), QString::number(largura)});
    return c;
}

inline PacoteDadosXML::Campo CampoR8(const QString& nome) {
    PacoteDadosXML::Campo c;
    c.nome = nome;
    c.tipo = QStringLiteral("r8");
    return c;
}

// The field list of the revenue work file: TIPO, CODIGO, VALOR1..3, CHAVE, TAG.
inline QList<PacoteDadosXML::Campo> CamposReceita() {
    return {CampoTexto("TIPO"), CampoTexto("CODIGO"), CampoR8("VALOR1"), CampoR8("VALOR2"),
            CampoR8("VALOR3"),  CampoTexto("CHAVE"),  CampoTexto("TAG")};
}

// The message of the platform::Error that `f` raises; empty when it raises none.
template <typename F> QString MensagemDeErro(F&& f) {
    try {
        f();
    } catch (const platform::Error& e) {
        return e.message();
    }
    return {};
}

// Makes gtest print QString and QByteArray readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE
