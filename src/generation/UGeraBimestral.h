#pragma once
// The bimonthly generator window ("SIOPS - BIMESTRAL"): 1 January to the end of a bimester.
#include "generation/ExecucaoBimestral.h"
#include "generation/UGerador.h"

class QComboBox;
class QGroupBox;

class TfrmGerarBimestral : public TfrmGerador, public EscolhaBimestre {
    Q_OBJECT
public:
    explicit TfrmGerarBimestral(QWidget* parent = nullptr);
    ~TfrmGerarBimestral() override;

    void btnGeraArqClick() override;

protected:
    int indiceBimestre() const override;
    QString textoBimestre() const override;
    void focaBimestre() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* RzGroupBox1;
    // Bimester box: picked with the mouse only; every key but Tab and Shift+Tab is swallowed.
    QComboBox* cboReferencia;
};

// The open bimonthly window; null when none. Cleared when that window is destroyed.
extern TfrmGerarBimestral* frmGerarBimestral;
