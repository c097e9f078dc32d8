-- Tables that every company database carries from the start, in their base
-- layout: the schema upgrade adds, changes and drops columns afterwards, so a
-- column that the upgrade adds is not listed here. Jet dialect with the type
-- words of the upgrade list. One statement per block, each ending with ";"
-- at the end of a line.

-- Firm settings record (one row, inserted at the end of this file).
CREATE TABLE FS ([ID] INTEGER CONSTRAINT PrimaryKey PRIMARY KEY, [Firmennummer] INTEGER,
  [Postvermerk1] TEXT(25), [Postvermerk2] TEXT(25), [Verwendungszweck] TEXT(25), [Steuernummer] TEXT(20),
  [BagatellFaktura] SINGLE, [BagatellMahnung] SINGLE, [Mahnspesen1] SINGLE, [Mahnspesen2] SINGLE,
  [Mahnspesen3] SINGLE, [Mahnintervall] INTEGER, [JournalSeite] INTEGER, [JournalZeile] INTEGER,
  [RechnungNummer] INTEGER, [RechnungArtikelNummer] INTEGER, [RechnungArtikelEigenerNummernKreis] LOGICAL,
  [Mehrwertsteuer] SINGLE, [Verzugszinsen] SINGLE, [VerzugsZinsenAbMahnstufe] INTEGER, [Ueberziehungstage] BYTE,
  [Konto_Kundenforderungen] INTEGER, [Konto_Mehrwertsteuer] INTEGER, [Konto_ErloeseDienstleistungen] INTEGER,
  [Konto_ErloeseMahnspesen] INTEGER, [Konto_KundenForderungenArtikel] INTEGER, [Konto_ErloeseArtikel] INTEGER,
  [Firmenkopf1] TEXT(40), [Firmenkopf2] TEXT(40), [Firmenkopf3] TEXT(40), [Firmenkopf4] TEXT(40), [Firmenkopf5] TEXT(40),
  [Nachweis1] TEXT(70), [Nachweis2] TEXT(70), [Nachweis3] TEXT(70), [Nachweis4] TEXT(70),
  [NachweisFuss1] TEXT(70), [NachweisFuss2] TEXT(70), [Unterschrift] TEXT(27),
  [Leistung_Sondernummer] TEXT(12), [Leistung_Kehrung] TEXT(12),
  [Code_Land] BYTE, [Code_Formulartyp] BYTE, [Code_Sprache] BYTE, [Code_Detailpositionen] BYTE,
  [Code_Mahnspesen] BYTE, [Code_BruttoNetto] BYTE, [Code_Bundesland] BYTE, [Code_Runden] BYTE,
  [Euro_Ausweisen] LOGICAL, [Euro_Kurs] SINGLE, [Mindestobjektgebuehr] SINGLE, [Abrechnungsjahr] INTEGER,
  [AngezeigteWaehrung] INTEGER,
  [UserCode01] BYTE, [UserCode02] BYTE, [UserCode03] BYTE, [UserCode04] BYTE, [UserCode05] BYTE,
  [UserCode06] BYTE, [UserCode07] BYTE, [UserCode08] BYTE, [UserCode09] BYTE, [UserCode10] BYTE, [UserCode] BYTE,
  [KehrKennung] TEXT(1), [ZuschlagBauart] INTEGER, [ZahlungsBedingungRFK] INTEGER, [ZahlungsBedingungArtikel] INTEGER,
  [Hauptgebuehr] SINGLE, [Mahntext1Lang] MEMO, [Mahntext2Lang] MEMO, [Mahntext3Lang] MEMO,
  [Mahntext1Kurz] MEMO, [Mahntext2Kurz] MEMO, [Mahntext3Kurz] MEMO,
  [ArtRechOPSpeichern] LOGICAL, [ArtRechGutRueckausweisen] LOGICAL);

-- Reference tables.
CREATE TABLE BA ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [BANummer] TEXT(3),
  [BAKurzText] TEXT(4), [BAText] TEXT(40));
CREATE INDEX [BANummer] ON BA (BANummer ASC);

CREATE TABLE DLM ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [DLMNummer] INTEGER,
  [DLMMustername] TEXT(10),
  [DLMJan] TEXT(1), [DLMFeb] TEXT(1), [DLMMar] TEXT(1), [DLMApr] TEXT(1), [DLMMai] TEXT(1), [DLMJun] TEXT(1),
  [DLMJul] TEXT(1), [DLMAug] TEXT(1), [DLMSep] TEXT(1), [DLMOkt] TEXT(1), [DLMNov] TEXT(1), [DLMDez] TEXT(1));

CREATE TABLE ZB ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [FaelligNetto] INTEGER,
  [FaelligSkonto] INTEGER, [Skonto] DOUBLE);

CREATE TABLE GS ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Geselle_Nummer] INTEGER,
  [Geselle_Name] TEXT(50), [Geselle_Rufname] TEXT(10), [Geselle_Istlohn] DOUBLE);

CREATE TABLE Kennungen ([KennungID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KennungLfdNr] INTEGER,
  [KennungKuerzel] TEXT(2), [KennungText] TEXT(25), [KennungFibuKonto] INTEGER);

CREATE TABLE Banken ([BankID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [BankLfdNr] INTEGER,
  [BankKuerzel] TEXT(2), [BankText] TEXT(25), [BankBLZ] INTEGER, [BankKontonummer] TEXT(13),
  [BankFibuKonto] INTEGER);

-- Customer master.
CREATE TABLE DS ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KNR] TEXT(13), [MATCHCODE] TEXT(20),
  [KNRAlt] TEXT(13), [Kundensprache] INTEGER, [Timestamp] DATE,
  [Titel] TEXT(20), [Vorname] TEXT(30), [Name1] TEXT(35), [Name2] TEXT(35), [Name3] TEXT(35),
  [STR] TEXT(35), [PLZ] TEXT(8), [ORT] TEXT(35), [TEL] TEXT(25), [TEL2] TEXT(25), [TEL3] TEXT(25),
  [FAX] TEXT(25), [EMail] TEXT(50), [EigentuemerName] TEXT(35),
  [RECHTitel] TEXT(20), [RECHVorname] TEXT(30), [RechName1] TEXT(35), [RechName2] TEXT(35), [RechName3] TEXT(35),
  [RechSTR] TEXT(35), [RPLZ] TEXT(8), [RechORT] TEXT(35), [RechnungsKNR] TEXT(13),
  [AbrechArt] INTEGER, [AnzAkonto] INTEGER, [JahresPauschale] DOUBLE, [PRO] DOUBLE, [AkontoSummebisher] DOUBLE,
  [Rechnungsformular] INTEGER, [Ortsklasse] INTEGER, [GewerbePrivat] INTEGER, [TE] SINGLE,
  [HauptNeben] LOGICAL, [Grossrechnung] LOGICAL, [NichtAbrechnen] LOGICAL, [Mahnen] LOGICAL,
  [DatumLetzteMahnung] DATE, [FaktJahr] INTEGER, [FaktMonat] INTEGER, [TarifberJahr] INTEGER,
  [TarifberMonat] INTEGER, [ZahlBedRFK] LONG, [ZahlBedArtikel] LONG,
  [BLZ] LONG, [KTO] TEXT(20), [Steuernummer] TEXT(20), [UIDNummer] TEXT(20),
  [DebKonto] LONG, [Konto_ErloeseDienstleistungen] LONG, [Konto_Kundenforderungen] LONG,
  [Konto_ErloeseArtikel] LONG, [Konto_KundenforderungenArtikel] LONG,
  [AbhaengigVon] TEXT(13), [Reihenfolge] INTEGER, [KehrtourID] LONG, [StammGeselle] LONG,
  [KehrplanZuschicken] LOGICAL, [IstDatumErforderlich] LOGICAL,
  [Feuerbeschau] INTEGER, [Verweigert] INTEGER, [nichtangetroffen] INTEGER,
  [Code2a] TEXT(1), [Code2b] TEXT(1), [Code2c] TEXT(1), [Code2d] TEXT(1), [Code2e] TEXT(1),
  [KZEndabr] LOGICAL, [ANZ] INTEGER, [DF] INTEGER, [KehrtourTag] INTEGER, [KehrtourWoche] INTEGER,
  [KehrtourBez] TEXT(30),
  [BehoerdeName1] TEXT(40), [BehoerdeStrasse] TEXT(50), [BehoerdePLZ] TEXT(10), [BehoerdeORT] TEXT(50));
CREATE INDEX [KNR] ON DS (KNR ASC);
CREATE INDEX [MATCHCODE] ON DS (MATCHCODE ASC);
CREATE INDEX [Name1] ON DS (Name1 ASC);

CREATE TABLE DI ([KundenNr] LONG, [NR] INTEGER, [Text] TEXT(60), [DIDatum] DATE, [DIErinnern] LOGICAL,
  [Timestamp] DATE, CONSTRAINT PrimaryKey PRIMARY KEY (KundenNr, NR));

CREATE TABLE Dateien ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenNr] LONG,
  [Dateiname] TEXT(255), [Pfad] TEXT(255));
CREATE INDEX [KundenNr] ON Dateien (KundenNr ASC);

-- Firing installations and measurements.
CREATE TABLE KDKesseldaten ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG,
  [KeNr] LONG, [Datum] DATE, [Timestamp] DATE,
  [Art] LONG, [BAR] LONG, [Kar] LONG, [HAR] LONG, [Tar] LONG, [Ort] LONG, [SON] LONG, [OEFG] INTEGER,
  [BFabr] TEXT(30), [BType] TEXT(30), [BJ] INTEGER, [BKW] DOUBLE, [BKVo] DOUBLE, [BKBi] DOUBLE,
  [KFabNr] TEXT(30), [KType] TEXT(30), [KJ] INTEGER, [KKW] DOUBLE,
  [Gemeinde] TEXT(30), [Lag1] DOUBLE, [Lag2] DOUBLE, [Lag3] DOUBLE,
  [Fang] LONG, [RH] SINGLE, [Rqu] TEXT(10), [EinheitRF] TEXT(5), [VL] SINGLE, [VQ] TEXT(10), [EinheitVS] TEXT(5),
  [TJ] INTEGER, [TMG] DOUBLE, [HVer] DOUBLE,
  [RZ] INTEGER, [AV] DOUBLE, [CO2] DOUBLE, [KAT] INTEGER, [KVT] INTEGER,
  [Sollvorgabe1] DOUBLE, [Sollvorgabe2] DOUBLE,
  [IntMess] INTEGER, [Prf] INTEGER, [PRDat] DATE);
CREATE INDEX [KundenID] ON KDKesseldaten (KundenID ASC);

CREATE TABLE KDMessdaten ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KDID] LONG, [MDDat] DATE,
  [Nr] INTEGER, [Mes] LONG, [Gerät] LONG, [HeizP1] INTEGER, [HeizP2] INTEGER, [Aend] LOGICAL,
  [MAT] DOUBLE, [Mvt] DOUBLE, [Mkt] DOUBLE, [MCO2] DOUBLE, [CO] LONG, [RZ] INTEGER, [Mav] DOUBLE,
  [Zug] LONG, [SO2] DOUBLE, [NOx] DOUBLE, [Luft] DOUBLE, [Org] DOUBLE, [Staub] DOUBLE,
  [OK] LOGICAL, [OEL] LOGICAL, [Prf] LOGICAL, [Frist] DATE, [Text1] TEXT(50), [Text2] TEXT(50));
CREATE INDEX [KDID] ON KDMessdaten (KDID ASC);

CREATE TABLE KDAnlagenarten ([Anlagenartnummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY,
  [Anlagenbezeichnung] TEXT(50), [Berichtsart] TEXT(50));
CREATE TABLE KDBrennerarten ([Brennernummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Brennerart] TEXT(50));
CREATE TABLE KDBrennstoffarten ([Brennstoffnummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY,
  [Brennstoffname] TEXT(50), [A2] DOUBLE, [B] DOUBLE, [f] DOUBLE, [CO2max] DOUBLE);
CREATE TABLE KDKesselbauarten ([Kesselartnummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Kesselbauart] TEXT(50));
CREATE TABLE KDSituierung ([Situierungsnummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY,
  [Situierungsbezeichung] TEXT(50));
CREATE TABLE KDTankarten ([Tankartennummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [Tankbezeichnung] TEXT(50));
CREATE TABLE KDZusHeizungen ([HeizungenZusatz] LONG CONSTRAINT PrimaryKey PRIMARY KEY,
  [HeizngenZusatzBezeichnung] TEXT(50));
CREATE TABLE KDAnlass ([AnlassNummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [AnlassText] TEXT(50));
CREATE TABLE KDMessgeraete ([Messgerätenummer] LONG CONSTRAINT PrimaryKey PRIMARY KEY,
  [Messgerätebezeichnung] TEXT(50), [MessgeräteType] TEXT(30), [Nummer] TEXT(30), [Überprüfungsnummer] TEXT(30));

-- Planned and performed services.
CREATE TABLE DLSoll ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [PL_ID] LONG, [KundenNr] LONG,
  [Gruppe] INTEGER, [LNR] TEXT(4), [lfdNr] INTEGER, [Bauart] LONG, [Z1] DOUBLE, [Zuschlag] DOUBLE,
  [Preis] DOUBLE, [Timestamp] DATE);
CREATE INDEX [KundenNr] ON DLSoll (KundenNr ASC);

CREATE TABLE DLSollDetail ([ID_DLSollDetail] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY,
  [ID_DLSOLL] LONG, [Monat] INTEGER, [SollVorgabe] TEXT(1), [Intervall] INTEGER, [Jahr] INTEGER,
  [Datum] DATE, [ISTErzeugtJahr] INTEGER, [isterzeugt] LOGICAL);
CREATE INDEX [ID_DLSOLL] ON DLSollDetail (ID_DLSOLL ASC, Monat ASC);

CREATE TABLE DLIst ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [PL_ID] LONG, [Soll_ID] LONG,
  [KundenNr] LONG, [LNRNr] TEXT(4), [lfdNr] INTEGER, [Gruppe] INTEGER, [Bauart] LONG, [Z1] INTEGER,
  [MEN] SINGLE, [Preis] SINGLE, [Betrag] SINGLE, [ZuschlagProzent] DOUBLE, [Zuschlag] SINGLE, [Rabatt] SINGLE);
CREATE INDEX [KundenNr] ON DLIst (KundenNr ASC);

CREATE TABLE DLIstDetail ([ID_DLDetail] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [ID_DLIst] LONG,
  [Jahr] INTEGER, [Monat] INTEGER, [IstVorgabe] TEXT(1), [Datum] DATE, [Durchgefuehrt] LOGICAL,
  [Tarifberechnet] LOGICAL, [Fakturiert] LOGICAL, [Z1] INTEGER, [Preis] SINGLE, [Betrag] SINGLE,
  [Rabatt] SINGLE, [Zuschlag] SINGLE, [Geselle] LONG);
CREATE INDEX [ID_DLIst] ON DLIstDetail (ID_DLIst ASC, Jahr ASC, Monat ASC);

-- Price list and priced lines.
CREATE TABLE PL ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [LNR] TEXT(4), [Code] TEXT(1),
  [Bezeichnung] TEXT(100), [Tariftext] TEXT(100), [Einheit] TEXT(10), [Gruppe] INTEGER, [Tarifposition] LOGICAL,
  [Preis1] SINGLE, [Preis2] SINGLE, [Preis3] SINGLE, [Zuschlag1] SINGLE, [Zuschlag2] SINGLE, [Zuschlag3] SINGLE,
  [BerechnungAb] INTEGER, [Objektgebuehr] DOUBLE,
  [Preis1Neu] SINGLE, [Preis2Neu] SINGLE, [Preis3Neu] SINGLE,
  [Zuschlag1Neu] SINGLE, [Zuschlag2Neu] SINGLE, [Zuschlag3Neu] SINGLE,
  [ObjektgebuehrNeu] DOUBLE, [BerechnungAbNeu] INTEGER, [GueltigAb] DATE,
  [Sondernummer] LOGICAL, [SonderKehrung] LOGICAL, [SonderBauart] LONG, [Hauptueberpruefung] LOGICAL,
  [Rabatt] LOGICAL, [Teiler] LOGICAL,
  [Zeit1] SINGLE, [Zeit2] SINGLE, [Zeit3] SINGLE, [ZeitZuschlag1] SINGLE, [ZeitZuschlag2] SINGLE,
  [ZeitZuschlag3] SINGLE, [Kommentar] TEXT(255));
CREATE INDEX [LNR] ON PL (LNR ASC);

CREATE TABLE DLSollPauschal ([DLSoll_ID] LONG, [PL_ID] LONG, [KundenNr] LONG, [Gruppe] INTEGER, [LNR] TEXT(4),
  [lfdNr] INTEGER, [Bauart] LONG, [Menge] SINGLE, [Zuschlag] SINGLE, [Rabatt] SINGLE, [Anzahl] SINGLE,
  [Preis] SINGLE, [Betrag] SINGLE, [Hauptgebuehr] SINGLE, [Geselle] LONG);
CREATE INDEX [KundenNr] ON DLSollPauschal (KundenNr ASC);

-- Fee invoices.
CREATE TABLE RG ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [RGRechNr] LONG, [RGRechDatum] DATE,
  [RGKundenNr] LONG, [RGUnterKundenNr] LONG, [RGReihenfolge] LONG, [RGAbrechZeitraum] TEXT(50),
  [RGDruckIstTermine] INTEGER, [RGMonate] TEXT(100), [RGTextierung] INTEGER,
  [RGNettoATS] DOUBLE, [RGNettoEUR] DOUBLE, [RGMwStATS] DOUBLE, [RGMwStEUR] DOUBLE,
  [RGBruttoATS] DOUBLE, [RGBruttoEUR] DOUBLE, [RGRabattATS] DOUBLE, [RGRabattEUR] DOUBLE,
  [RGZuschlagATS] DOUBLE, [RGZuschlagEUR] DOUBLE, [RGRueckGutATS] DOUBLE, [RGRueckGutEUR] DOUBLE,
  [RGBonusATS] DOUBLE, [RGBonusEUR] DOUBLE, [RGHauptueberpruefungATS] DOUBLE, [RGHauptueberpruefungEUR] DOUBLE,
  [RGHauptueberpruefungAusweisen] LOGICAL, [RGTageNetto] INTEGER, [RGTageSkonto] INTEGER,
  [RGSkontoProzent] INTEGER, [RGBank] LONG, [RGAusgegeben] LOGICAL, [RGBankbeleg] LOGICAL,
  [RGBankDatum] DATE, [RGDruckdatum] DATE, [RGLetztesDruckformat] INTEGER,
  [RGZusatztext1] TEXT(100), [RGZusatztext2] TEXT(100), [RGGruppe] LONG, [RGInfo] TEXT(255), [RG] TEXT(50));
CREATE INDEX [RGRechNr] ON RG (RGRechNr ASC);
CREATE INDEX [RGKundenNr] ON RG (RGKundenNr ASC);

CREATE TABLE RGDetail ([ID_RGDetail] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [IDRG] LONG,
  [RGDET_Zeile] INTEGER, [RGDET_Gruppe] INTEGER, [RGDET_LNR] TEXT(4), [RGDET_LfdNr] INTEGER,
  [RGDET_Bauarttext] TEXT(50), [RGDET_Preislistetext] TEXT(100), [RGDET_PreislisteTariftext] TEXT(100),
  [RGDet_Datum] DATE, [RGDET_Betrag] DOUBLE, [RGDET_EinzelPreis] DOUBLE, [RGDET_Zuschlag] DOUBLE,
  [RGDET_Rabatt] DOUBLE, [RGDET_Anzahl] INTEGER, [RGDET_Menge] DOUBLE, [RGDET_Haupueberpruefung] DOUBLE);
CREATE INDEX [IDRG] ON RGDetail (IDRG ASC);

-- Customer accounts.
CREATE TABLE OP ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenNr] LONG, [BelegDatum] DATE,
  [LfdNr] LONG, [BelegNr] LONG, [BelegArt] TEXT(3), [Betrag] DOUBLE, [Zahlungsbetrag] DOUBLE,
  [BetragATS] DOUBLE, [ZahlungATS] DOUBLE, [Mahnstufe] INTEGER, [AusgleichsKZ] LOGICAL, [ZahlDatum] DATE,
  [FaelligDatumnetto] DATE, [FaelligDatumSkto] DATE, [Skonto] DOUBLE, [Konto_Forderungen] LONG);
CREATE INDEX [KundenNr] ON OP (KundenNr ASC);

CREATE TABLE BuchungsOP ([IDBOP] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [ID] LONG, [KundenNr] LONG,
  [BelegDatum] DATE, [LfdNr] LONG, [BelegNr] LONG, [BelegArt] TEXT(3), [Betrag] DOUBLE, [Zahlungsbetrag] DOUBLE,
  [BetragATS] DOUBLE, [ZahlungATS] DOUBLE, [Mahnstufe] INTEGER, [AusgleichsKZ] LOGICAL, [ZahlDatum] DATE,
  [FaelligDatumnetto] DATE, [FaelligDatumSkto] DATE, [Skonto] DOUBLE, [Konto_Forderungen] LONG,
  [Bebucht] LOGICAL DEFAULT False);
CREATE INDEX [ID] ON BuchungsOP (ID ASC);

CREATE TABLE KT ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenNr] LONG, [BelegDatum] DATE,
  [lfdNr] LONG, [BelegNr] LONG, [BelegArt] TEXT(3), [Betrag] DOUBLE, [BetragATS] DOUBLE, [BK] TEXT(2),
  [RechNr] TEXT(20), [Journalzeile] LONG);
CREATE INDEX [KundenNr] ON KT (KundenNr ASC, BelegDatum ASC);

CREATE TABLE Journal ([JournalNummer] LONG, [Journalzeile] LONG, [JournalHerkunft] TEXT(2), [JournalArt] TEXT(3),
  [BankNr] LONG, [KundenNr] LONG, [Belegnummer] LONG, [Belegdatum] DATE, [Bezugsnummern] TEXT(50),
  [BruttoATS] DOUBLE, [NettoATS] DOUBLE, [MwStATS] DOUBLE, [RueckstandGuthabenATS] DOUBLE, [SkontoATS] DOUBLE,
  [BruttoEUR] DOUBLE, [NettoEUR] DOUBLE, [MwStEUR] DOUBLE, [RueckstandGuthabenEUR] DOUBLE, [SkontoEUR] DOUBLE,
  [BuchungsText] TEXT(50), [Buchungsdatum] DATE, [Konto_Forderungen] LONG, [Konto_Erloese] LONG,
  [Konto_Mehrwertsteuer] LONG, [JournalGedruckt] LOGICAL);
CREATE INDEX [JournalNummer] ON Journal (JournalNummer ASC, Journalzeile ASC);

CREATE TABLE Buchungsstapel ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenNr] LONG,
  [BuchungsDatum] DATE, [BelegDatum] DATE, [BelegNr] LONG, [BelegArt] TEXT(3), [BuchungsText] TEXT(80),
  [BuchungstextKNR] TEXT(13), [BankNr] LONG, [BK] TEXT(2), [StapelOPIDs] TEXT(255), [RechNr] TEXT(20),
  [BruttoATS] DOUBLE, [BruttoEUR] DOUBLE, [JournalHerkunft] TEXT(2), [Journalart] TEXT(3),
  [Konto_Forderungen] LONG, [Konto_Erloese] LONG, [Konto_Mehrwertsteuer] LONG,
  [NettoATS] DOUBLE DEFAULT 0, [MwStATS] DOUBLE DEFAULT 0, [RueckstandGuthabenATS] DOUBLE DEFAULT 0,
  [SkontoATS] DOUBLE DEFAULT 0, [NettoEUR] DOUBLE DEFAULT 0, [MwStEUR] DOUBLE DEFAULT 0,
  [RueckstandGuthabenEUR] DOUBLE DEFAULT 0, [SkontoEUR] DOUBLE DEFAULT 0);

-- Dunning.
CREATE TABLE Mahnung ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG,
  [ErstellungsDatum] DATE, [Mahnstufe] INTEGER, [BetragATS] DOUBLE, [BetragEUR] DOUBLE,
  [MahnspesenATS] DOUBLE, [MahnspesenEUR] DOUBLE, [VerzugszinsenATS] DOUBLE, [VerzugszinsenEUR] DOUBLE,
  [Ausgegeben] LOGICAL, [AusgabeDatum] DATE, [Bankbeleg] LOGICAL);
CREATE INDEX [KundenID] ON Mahnung (KundenID ASC);

CREATE TABLE MahnungDetail ([MahnungID] LONG, [Zeile] INTEGER, [OPID] LONG, [Mahnstufe] INTEGER, [Beleg] LONG,
  [BelegDatum] DATE, [BetragATS] DOUBLE, [BetragEUR] DOUBLE, [VerzugszinsenATS] DOUBLE, [VerzugszinsenEUR] DOUBLE,
  CONSTRAINT PrimaryKey PRIMARY KEY (MahnungID, Zeile));

-- Immediate invoices and articles.
CREATE TABLE AR ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [BelegNr] LONG, [Datum] DATE,
  [KundenID] LONG, [BankID] LONG, [Kopftext] MEMO,
  [Mwst1] DOUBLE, [Mwst2] DOUBLE, [Mwst3] DOUBLE,
  [Mwst1BetragATS] DOUBLE, [Mwst2BetragATS] DOUBLE, [Mwst3BetragATS] DOUBLE,
  [Mwst1BetragEUR] DOUBLE, [Mwst2BetragEUR] DOUBLE, [Mwst3BetragEUR] DOUBLE,
  [Mwst1MwstATS] DOUBLE, [Mwst2MwstATS] DOUBLE, [Mwst3MwstATS] DOUBLE,
  [Mwst1MwstEUR] DOUBLE, [Mwst2MwstEUR] DOUBLE, [Mwst3MwstEUR] DOUBLE,
  [WarenwertATS] DOUBLE, [WarenwertEUR] DOUBLE, [EndBetragATS] DOUBLE, [EndBetragEUR] DOUBLE,
  [Gedruckt] LOGICAL, [Rechnungsart] INTEGER, [Bankbeleg] LOGICAL);
CREATE INDEX [KundenID] ON AR (KundenID ASC);

CREATE TABLE ARDetail ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [ARID] LONG, [Zeile] LONG,
  [ASID] LONG, [Artikelnummer] TEXT(10), [Menge] DOUBLE, [Einheit] TEXT(10), [Kurzbezeichnung] TEXT(50),
  [Bezeichnung] MEMO, [BezeichnungRTF] MEMO, [Matchcode] TEXT(10), [Steuersatz] DOUBLE, [EKPreis] DOUBLE,
  [VKPreis] DOUBLE, [Rabatt] DOUBLE);
CREATE INDEX [ARID] ON ARDetail (ARID ASC, Zeile ASC);

CREATE TABLE [AS] ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [Artikelnummer] TEXT(10),
  [Matchcode] TEXT(10), [Kurzbezeichnung] TEXT(30), [Bezeichnung] MEMO, [BezeichnungRTF] MEMO,
  [Einheit] TEXT(10), [EKPreis] DOUBLE, [VKPreis] DOUBLE, [Steuersatz] DOUBLE);
CREATE INDEX [Artikelnummer] ON [AS] (Artikelnummer ASC);

CREATE TABLE AS_Zeilen ([ID_AS] LONG, [Zeile] INTEGER, [Text] TEXT(255), [DruckKV] LOGICAL,
  [DruckAngebot] LOGICAL, [DruckLS] LOGICAL, [DruckRE] LOGICAL, [DruckGU] LOGICAL);
CREATE INDEX [ID_AS] ON AS_Zeilen (ID_AS ASC, Zeile ASC);

-- Sweep tours.
CREATE TABLE Kehrtour ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KurzBez] TEXT(10),
  [Bezeichnung] TEXT(50), [Beginn] INTEGER, [Laenge] INTEGER, [Woche] INTEGER, [Tag] INTEGER);

-- The tour dates come without a counter column: the upgrade adds it and makes
-- it the key in place of the tour, month and date.
CREATE TABLE KehrtourDatum ([ID_Kehrtour] LONG, [Monat] INTEGER, [Datum] DATE, [Wochentag] TEXT(20),
  CONSTRAINT PrimaryKey PRIMARY KEY (ID_Kehrtour, Monat, Datum));
CREATE INDEX [KehrtourDatumMonat] ON KehrtourDatum (Monat ASC);

-- Planned appointments: the upgrade drops the customer column with its key,
-- index and reference.
CREATE TABLE TermineSoll ([DLSollID] LONG, [KundenID] LONG, [Monat] INTEGER, [Jahr] INTEGER, [Datum] DATE,
  CONSTRAINT PrimaryKey PRIMARY KEY (KundenID, DLSollID, Monat, Jahr),
  CONSTRAINT DSTermineSoll FOREIGN KEY (KundenID) REFERENCES DS (ID));
CREATE INDEX [KundenID] ON TermineSoll (KundenID ASC);

-- Inspection register (kinds 1 to 6; the upgrade adds 7 and 8).
CREATE TABLE Evidenz ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG, [lfdNr] INTEGER,
  [Anlage] TEXT(30), [Brennst] TEXT(20), [Kw] TEXT(10), [MessgPrfDat] DATE,
  [PrfArt1] TEXT(20), [PrfArt2] TEXT(20), [PrfArt3] TEXT(20), [PrfArt4] TEXT(20), [PrfArt5] TEXT(20), [PrfArt6] TEXT(20),
  [IntMon1] BYTE, [IntMon2] BYTE, [IntMon3] BYTE, [IntMon4] BYTE, [IntMon5] BYTE, [IntMon6] BYTE,
  [BefDat1] DATE, [BefDat2] DATE, [BefDat3] DATE, [BefDat4] DATE, [BefDat5] DATE, [BefDat6] DATE,
  [BefDatVorl1] DATE, [BefDatVorl2] DATE, [BefDatVorl3] DATE, [BefDatVorl4] DATE, [BefDatVorl5] DATE,
  [BefDatVorl6] DATE,
  [PrfFirma] TEXT(30), [WirkGrad] DOUBLE, [CO] DOUBLE, [RZ] INTEGER);
CREATE INDEX [KundenID] ON Evidenz (KundenID ASC, lfdNr ASC);

-- Appointment store of the calendar.
CREATE TABLE CalendarEvents ([EventID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY,
  [Subject] TEXT(255), [Location] TEXT(255), [Body] MEMO,
  [IsMeeting] INTEGER, [IsPrivate] INTEGER, [IsAllDayEvent] INTEGER, [IsReminder] INTEGER,
  [ISRecurrenceExceptionDeleted] INTEGER,
  [LabelID] LONG, [BusyStatus] LONG, [ImportanceLevel] LONG, [ReminderMinutesBeforeStart] LONG, [ScheduleID] LONG,
  [StartDateTime] DATE, [EndDateTime] DATE, [RemainderSoundFile] TEXT(255),
  [RecurrenceState] LONG, [RecurrencePatternID] LONG,
  [RExceptionStartTimeOrig] DATE, [RExceptionEndTimeOrig] DATE,
  [CustomPropertiesXMLData] MEMO, [CustomIconsIDs] MEMO);
CREATE INDEX [StartDateTime] ON CalendarEvents (StartDateTime ASC);

CREATE TABLE CalendarRecurrencePatterns ([RecurrencePatternID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY,
  [MasterEventID] LONG, [EventStartTime] DATE, [EventDuration] LONG, [PatternStartDate] DATE,
  [PatternEndMethod] LONG, [PatternEndDate] DATE, [PatternEndAfterOccurrences] LONG,
  [OptionsData1] LONG, [OptionsData2] LONG, [OptionsData3] LONG, [OptionsData4] LONG,
  [CustomPropertiesXMLData] MEMO);

-- The common fuel kinds, so a new firm can measure at once: A2 and B of the
-- loss formula with O2 as the small-furnace regulations give them, CO2max the
-- largest CO2 content of the dry flue gas; f stays 0 so the formula with O2
-- applies. Solid fuels come without constants (the loss is not computed for
-- them until the firm enters its own).
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname, A2, B, f, CO2max)
  VALUES (1, 'Heizöl extra leicht', 0.68, 0.007, 0, 15.4);
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname, A2, B, f, CO2max)
  VALUES (2, 'Erdgas', 0.66, 0.009, 0, 11.8);
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname, A2, B, f, CO2max)
  VALUES (3, 'Flüssiggas', 0.63, 0.008, 0, 13.8);
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (4, 'Stückholz');
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (5, 'Holzpellets');
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (6, 'Hackgut');
INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (7, 'Koks/Kohle');

-- The trade's usual entries of the installation lookup tables, so a new
-- firm can record a heating installation on its first day (the fuel kinds
-- above are among them). They are the firm's to change or delete; nothing
-- the program computes depends on them. (The firm's own measuring
-- instruments are not known in advance and are left to it.)
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (1, 'Zentralheizung');
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (2, 'Etagenheizung');
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (3, 'Einzelofen');
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (4, 'Kachelofen');
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (5, 'Herd');
INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (6, 'Warmwasserbereiter');
INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (1, 'Gebläsebrenner');
INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (2, 'Atmosphärischer Brenner');
INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (3, 'Verdampfungsbrenner');
INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (4, 'Ohne Brenner (feste Brennstoffe)');
INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (1, 'Standkessel');
INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (2, 'Wandgerät');
INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (3, 'Niedertemperaturkessel');
INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (4, 'Brennwertkessel');
INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (5, 'Kombikessel');
INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (1, 'Heizraum');
INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (2, 'Keller');
INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (3, 'Wohnung');
INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (4, 'Dachgeschoss');
INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (5, 'Nebengebäude');
INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (1, 'Kein Tank');
INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (2, 'Kellertank');
INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (3, 'Erdtank');
INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (4, 'Batterietank');
INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (5, 'Flüssiggastank');
INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (1, 'Keine');
INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (2, 'Kachelofen');
INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (3, 'Kaminofen');
INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (4, 'Solaranlage');
INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (5, 'Wärmepumpe');
INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (1, 'Wiederkehrende Überprüfung');
INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (2, 'Erstüberprüfung');
INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (3, 'Nachmessung');
INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (4, 'Auf Wunsch des Kunden');

-- The one firm settings row: counters at their start, language and federal
-- state not yet chosen, amounts shown in euros, and usual texts for the
-- three dunning levels (long form for the A4 letter, short form for the
-- payment slip), so a new firm's first letter says something; the firm
-- edits them in its settings.
INSERT INTO FS (ID, Firmennummer, JournalSeite, JournalZeile, RechnungNummer, RechnungArtikelNummer,
  AngezeigteWaehrung, Mahntext1Lang, Mahntext2Lang, Mahntext3Lang, Mahntext1Kurz, Mahntext2Kurz,
  Mahntext3Kurz)
  VALUES (1, 0, 0, 0, 0, 0, 1,
  'Bei der Durchsicht unserer Buchhaltung haben wir festgestellt, dass die unten angeführten Beträge noch offen sind. Wir ersuchen Sie, den offenen Betrag binnen 14 Tagen zu überweisen. Sollten Sie inzwischen bezahlt haben, betrachten Sie dieses Schreiben bitte als gegenstandslos.',
  'Leider konnten wir trotz unserer ersten Mahnung noch keinen Zahlungseingang feststellen. Wir ersuchen Sie dringend, den offenen Betrag binnen 10 Tagen zu überweisen. Sollten Sie inzwischen bezahlt haben, betrachten Sie dieses Schreiben bitte als gegenstandslos.',
  'Trotz wiederholter Mahnung ist der unten angeführte Betrag noch immer offen. Wir fordern Sie letztmalig auf, den Gesamtbetrag binnen 7 Tagen zu überweisen. Andernfalls übergeben wir die Forderung ohne weitere Ankündigung einem Inkassobüro; die Kosten dafür gehen zu Ihren Lasten.',
  'Wir ersuchen Sie, den offenen Betrag binnen 14 Tagen zu überweisen. Sollten Sie inzwischen bezahlt haben, betrachten Sie diese Mahnung bitte als gegenstandslos.',
  'Trotz unserer ersten Mahnung ist der Betrag noch offen. Bitte überweisen Sie ihn binnen 10 Tagen.',
  'Letzte Mahnung: Ohne Zahlung binnen 7 Tagen übergeben wir die Forderung einem Inkassobüro.');
