#pragma once
// SIOPS parameter tables: read-only data packets that another module of the product family
// installs in the parameter-table folder (folder code "TD"), one per area, with the text fields
// TIPO, CODIGO, DESCRICAO, CHAVE and TAG. Shared by the generators and the relationship editor;
// the messages for a missing table belong to each caller.
#include <QSet>
#include <QString>
#include <optional>

namespace platform {
class ClientDataSet;
}

enum class AreaSIOPS { Receita, Despesa, DespesaSub };

// "SIOPS_RECEITA.XML", "SIOPS_DESPESA.XML" or "SIOPS_DESPESA_SUB.XML".
QString NomeTabelaParametroSIOPS(AreaSIOPS area);
// The area's file in `pasta` (with or without its trailing separator).
QString CaminhoTabelaParametroSIOPS(const QString& pasta, AreaSIOPS area);
// Whether the area's file exists in `pasta`: the callers test this before loading.
bool ExisteTabelaParametroSIOPS(const QString& pasta, AreaSIOPS area);
// Loads the area's file from `pasta` into the table (see CarregaPacoteDadosXML).
void CarregaTabelaParametroSIOPS(platform::ClientDataSet& tabela, const QString& pasta,
                                 AreaSIOPS area);

// A code may be related to an account only when the loaded table holds a current row whose
// CODIGO equals it exactly and whose CHAVE begins with "#". Filter and cursor play no part.
// Raises platform::Error "Field '%s' not found" when the table lacks CODIGO or CHAVE.
bool CodigoSIOPSValido(const platform::ClientDataSet& tabela, const QString& codigo);

// The same test for many codes against one loaded table (the automatic relation tests every
// candidate): the valid codes are gathered once. Later changes of the table are not seen.
// Raises platform::Error "Field '%s' not found" when the table lacks CODIGO or CHAVE.
class CodigosSIOPSValidos {
public:
    explicit CodigosSIOPSValidos(const platform::ClientDataSet& tabela);
    bool contem(const QString& codigo) const;

private:
    QSet<QString> codigos_;
    bool fixo_ = false; // CODIGO is fixed-length: trailing blanks are padding
};

// A row with an empty TAG is a title row, which can never become a relation.
bool TagDeTitulo(const QString& tag);
// The table's current record is a title row (its TAG is null or empty).
bool LinhaTituloSIOPS(platform::ClientDataSet& tabela);

// A row of a loaded table that holds a line break (CR or LF) in TIPO, CODIGO, CHAVE or TAG, the
// fields a generator copies into the collector file, whose rows are one line each.
struct QuebraDeLinhaSIOPS {
    int linha;      // among the current rows, in file order, from 1
    QString codigo; // its CODIGO
    QString campo;  // the first of the four fields that holds the break
};
// The first such row; none when every row fits on its line. A field the table lacks is skipped.
std::optional<QuebraDeLinhaSIOPS> ProcuraQuebraDeLinhaSIOPS(const platform::ClientDataSet& tabela);
