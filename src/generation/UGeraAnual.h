#pragma once
// The annual generator window ("SIOPS - ANUAL"): the current year and the next year's budget.
#include "generation/UGerador.h"

class QLabel;

class TfrmGerarAnual : public TfrmGerador {
    Q_OBJECT
public:
    explicit TfrmGerarAnual(QWidget* parent = nullptr);
    ~TfrmGerarAnual() override;

    void btnGeraArqClick() override;

private:
    QLabel* RzLabel1; // release label at the right of the title panel
};

// The open annual window; null when none. Cleared when that window is destroyed.
extern TfrmGerarAnual* frmGerarAnual;
