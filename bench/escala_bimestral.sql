/*
 * A large municipality for the bimonthly run, on a database made from klev_schema.sql with no
 * rows (exercise year 2025): 5 entities; 20,000 revenue allocations (19,800 budgetary allocations
 * related to 2,000 SIOPS codes, 200 deduction allocations); 200 deductions over 100 codes;
 * 200,000 revenue postings over the year; 2,000 revenue budget changes; 2,000 expense categories
 * related to 2,000 codes; 30,000 expense allocations (90% health, function 10, over 500
 * subfunctions); 100,000 commitments. The indexes are those a product database has on the
 * columns the budget procedures search by.
 *
 * Codes: revenue '4' + 8 digits (41000000 + k), deductions '49' + 9 digits, expense '3' + 8
 * digits, subfunctions '000' to '499'. The parameter tables of the benchmark list the same codes.
 */
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX IX_RECEIT_FICHADEDUZ ON RECEIT (FICHADEDUZ);
CREATE INDEX IX_RECALP_FICHA ON RECALP (FICHA);
CREATE INDEX IX_RECALP_FICHA_DEDUZ ON RECALP (FICHA_DEDUZ);
CREATE INDEX IX_DEDUCOES_CONTA ON RECORC_DEDUCOES (CONTA_SIOPS);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA);
CREATE INDEX IX_DESDIS_CATEC ON DESDIS (CATEC);
CREATE INDEX IX_DESPES_CATEC ON DESPES (CATEC);
COMMIT;

INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER) VALUES (1, 'Município Grande', '2025');

SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE I INTEGER;
    DECLARE K INTEGER;
BEGIN
    I = 1;
    WHILE (I <= 5) DO
    BEGIN
        INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (:I, 'Entidade ' || :I);
        I = I + 1;
    END

    /* Budgetary allocations 1..19800, one code per ten allocations. */
    I = 1;
    WHILE (I <= 19800) DO
    BEGIN
        K = MOD(I, 2000);
        INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, ORCADA_INICIAL, CONTA_SIOPS)
        VALUES (:I, 1 + MOD(:I, 5), '1' || LPAD(:I, 9, '0'),
                CASE WHEN MOD(:I, 50) = 0 THEN 'S' ELSE 'N' END, '001',
                1000 + MOD(:I, 97) * 10, '4' || (41000000 + :K));
        I = I + 1;
    END

    /* Deduction allocations 19801..20000 and their deductions. */
    I = 19801;
    WHILE (I <= 20000) DO
    BEGIN
        K = MOD(I, 100);
        INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, ORCADA_INICIAL)
        VALUES (:I, 1 + MOD(:I, 5), '9510' || LPAD(:I, 6, '0'), 'N', '001', 0);
        INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPS)
        VALUES (:I, '9510' || LPAD(:I, 10, '0'), '1' || LPAD(:I, 9, '0'), 500,
                '49' || (710000000 + :K));
        I = I + 1;
    END

    /* 200,000 postings through the year; one in forty against a deduction. */
    I = 1;
    WHILE (I <= 200000) DO
    BEGIN
        IF (MOD(I, 40) = 0) THEN
            INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC, FICHADEDUZ)
            VALUES (:I, 19801 + MOD(:I, 200), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'),
                    10 + MOD(:I, 13), 19801 + MOD(:I, 200));
        ELSE
            INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC)
            VALUES (:I, 1 + MOD(:I, 19800), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'),
                    100 + MOD(:I, 1000) / 100.0);
        I = I + 1;
    END

    I = 1;
    WHILE (I <= 2000) DO
    BEGIN
        INSERT INTO RECALP (ALTERACAO, FICHA, FICHA_DEDUZ, DTLAN, VALOR)
        VALUES (:I, CASE WHEN MOD(:I, 10) = 0 THEN NULL ELSE :I * 9 END,
                CASE WHEN MOD(:I, 10) = 0 THEN 19801 + MOD(:I, 200) ELSE NULL END,
                DATEADD(MOD(:I * 7, 365) DAY TO DATE '2025-01-01'), 250);
        INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS)
        VALUES (LPAD(:I, 12, '0'), 'Categoria ' || :I, '3' || (31000000 + :I - 1));
        I = I + 1;
    END

    I = 1;
    WHILE (I <= 30000) DO
    BEGIN
        INSERT INTO DESDIS (FICHA, EMPRESA, FUNCAO, SUBFUNCAO, CATEC, EXTRA, DOTACAO, ALTERACAO)
        VALUES (:I, 1 + MOD(:I, 5), CASE WHEN MOD(:I, 10) = 0 THEN '04' ELSE '10' END,
                LPAD(MOD(:I, 500), 3, '0'), LPAD(1 + MOD(:I, 2000), 12, '0'), 'N',
                5000 + MOD(:I, 89) * 10, MOD(:I, 7) * 100);
        I = I + 1;
    END

    I = 1;
    WHILE (I <= 100000) DO
    BEGIN
        INSERT INTO DESPES (EMPENHO, FICHA, CATEC, DTEMP, VALOR, LIQUIDADO, PAGO)
        VALUES (:I, 1 + MOD(:I, 30000), LPAD(1 + MOD(:I, 2000), 12, '0'),
                DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 300.125, 200.5, 100.25);
        I = I + 1;
    END
END^
SET TERM ; ^
