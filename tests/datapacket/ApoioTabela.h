#pragma once
// Tables for the data packet tests.
#include "platform/dataset/ClientDataSet.h"

#include <QString>

inline platform::FieldDef DefTexto(const QString& nome, int largura = 30, bool fixo = false) {
    platform::FieldDef d;
    d.name = nome;
    d.type = platform::FieldType::String;
    d.size = largura;
    d.fixedLength = fixo;
    return d;
}

inline platform::FieldDef DefTipo(const QString& nome, platform::FieldType tipo,
                                  const QString& nomeTipo = {}) {
    platform::FieldDef d;
    d.name = nome;
    d.type = tipo;
    d.typeName = nomeTipo;
    return d;
}

// The revenue work table as the generators define it, created empty.
inline void CriaTabelaReceita(platform::ClientDataSet& t) {
    using platform::FieldType;
    t.setFieldDefs({DefTexto("TIPO"), DefTexto("CODIGO"), DefTipo("VALOR1", FieldType::Float),
                    DefTipo("VALOR2", FieldType::Float), DefTipo("VALOR3", FieldType::Float),
                    DefTexto("CHAVE"), DefTexto("TAG")});
    t.createDataSet();
}

// The fields of a parameter table as the relationship editor and the pick list declare them.
inline std::vector<platform::FieldDef> CamposDeclaradosParametro() {
    return {DefTexto("TIPO", 30, true), DefTexto("CODIGO", 30, true),
            DefTexto("DESCRICAO", 255, true), DefTexto("CHAVE", 30, true),
            DefTexto("TAG", 30, true)};
}
