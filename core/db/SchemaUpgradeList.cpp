#include "core/db/SchemaUpgradeList.h"

#include <QDir>

namespace {

struct Entry {
    int number;
    const char16_t* sql;
};

// The list as it runs, one statement per number. Statements given exactly
// keep their spelling (mixed case, double blanks, missing semicolons).
constexpr Entry kStatements[] = {
    {1, u"ALTER TABLE Mahnung ADD COLUMN BankID LONG;"},
    {2, u"ALTER TABLE DLIstDetail ADD COLUMN HauptGebuehr SINGLE;"},
    {3, u"ALTER TABLE ARDetail ADD COLUMN DruckKV LOGICAL;"},
    {4, u"ALTER TABLE ARDetail ADD COLUMN DruckAngebot LOGICAL;"},
    {5, u"ALTER TABLE ARDetail ADD COLUMN DruckLS LOGICAL;"},
    {6, u"ALTER TABLE ARDetail ADD COLUMN DruckRE LOGICAL;"},
    {7, u"ALTER TABLE ARDetail ADD COLUMN DruckGU LOGICAL;"},
    {8, u"ALTER TABLE AR ADD COLUMN RueckGutATS DOUBLE;"},
    {9, u"ALTER TABLE AR ADD COLUMN RueckGutEUR DOUBLE;"},
    {10, u"ALTER TABLE AR ADD COLUMN Fusstext MEMO;"},
    {11, u"ALTER TABLE AR ADD COLUMN Anmerkung MEMO;"},
    {12, u"ALTER TABLE ARDetail ALTER COLUMN Kurzbezeichnung TEXT(255);"},
    {13, u"ALTER TABLE DLSollPauschal ADD COLUMN Monat INTEGER;"},
    {14, u"ALTER TABLE DLSollPauschal ADD COLUMN Jahr INTEGER;"},
    {15, u"CREATE TABLE Evidenzstamm (ID AutoIncrement, Nummer integer, Kurzbez text(30), Intervall integer);"},
    {16, u"ALTER TABLE KehrtourDatum ADD COLUMN ID AUTOINCREMENT;"},
    {17, u"ALTER TABLE Kehrtourdatum DROP CONSTRAINT PrimaryKey;"},
    {18, u"ALTER TABLE Kehrtourdatum ADD CONSTRAINT  PrimaryKey PRIMARY KEY (ID);"},
    {19, u"ALTER TABLE KehrtourDatum ADD COLUMN Jahr LONG;"},
    {20, u"ALTER TABLE Evidenz ADD COLUMN RZNeu TEXT(10);"},
    {21, u"ALTER TABLE Evidenz ALTER COLUMN lfdNr LONG;"},
    {22, u"ALTER TABLE KehrtourDatum DROP Constraint DLSollDetailKehrtourDatum"},
    {23, u"ALTER TABLE KehrtourDatum DROP Constraint KehrtourDatumDLSollDetail"},
    {24, u"ALTER TABLE KehrtourDatum DROP Constraint KehrtourDatumJahr"},
    {25, u"ALTER TABLE KehrtourDatum DROP Constraint KehrtourDatumMonat"},
    {26, u"ALTER TABLE TermineSoll DROP CONSTRAINT PrimaryKey;"},
    {27, u"ALTER TABLE TermineSoll DROP CONSTRAINT KundenID;"},
    {28, u"ALTER TABLE TermineSoll DROP CONSTRAINT DSTermineSoll;"},
    {29, u"ALTER TABLE TermineSoll DROP Column KundenID;"},
    {30, u"ALTER TABLE TermineSoll ADD CONSTRAINT PrimaryKey PRIMARY KEY (DLSollID, Monat, Jahr);"},
    {31, u"ALTER TABLE BA ADD COLUMN BAText2 TEXT(40);"},
    {32, u"ALTER TABLE BA ADD COLUMN BAKurzText2 TEXT(6);"},
    {33, u"ALTER TABLE KDKesseldaten ADD COLUMN NOX_Proz DOUBLE;"},
    {34, u"ALTER TABLE KDKesseldaten ADD COLUMN CO_ppm DOUBLE;"},
    {35, u"ALTER TABLE KDKesseldaten ADD COLUMN CO_mg DOUBLE;"},
    {36, u"ALTER TABLE KDKesseldaten ADD COLUMN Anlagennummer TEXT(6);"},
    {37, u"ALTER TABLE KDKesseldaten ADD COLUMN Erstmessung DATE;"},
    {38, u"ALTER TABLE KDKesseldaten ADD COLUMN Dicht INTEGER;"},
    {39, u"ALTER TABLE KDKesseldaten ADD COLUMN DichtDatum DATE;"},
    {40, u"ALTER TABLE KDMessdaten ADD Column CO_mg DOUBLE;"},
    {41, u"ALTER TABLE RGDetail ADD COLUMN UmgerechnetEuro LOGICAL;"},
    {42, u"UPDATE DLSollDetail SET SollVorgabe='o' WHERE Monat=0 and SollVorgabe<>'o';"},
    {43, u"UPDATE DLIstDetail SET IstVorgabe='o', durchgefuehrt=FALSE, tarifberechnet=FALSE, fakturiert=FALSE WHERE Monat=0 and IstVorgabe<>'o';"},
    {44, u"ALTER TABLE RG ADD COLUMN RueckstandBisDatum DATE;"},
    {45, u"UPDATE OP SET FaelligDatumnetto = BELEGDATUM WHERE FaelligDatumnetto is NULL;"},
    {46, u"ALTER TABLE PL ALTER COLUMN Zeit1 DOUBLE;"},
    {47, u"ALTER TABLE PL ALTER COLUMN Zeit2 DOUBLE;"},
    {48, u"ALTER TABLE PL ALTER COLUMN Zeit3 DOUBLE;"},
    {49, u"ALTER TABLE PL ALTER COLUMN ZeitZuschlag1 DOUBLE;"},
    {50, u"ALTER TABLE PL ALTER COLUMN ZeitZuschlag2 DOUBLE;"},
    {51, u"ALTER TABLE PL ALTER COLUMN ZeitZuschlag3 DOUBLE;"},
    {52, u"CREATE TABLE EKK_KUNDEN ([ID] LONG, [GeselleID] LONG, [Titel] TEXT(15), [MatchCode] TEXT(8), [Name] TEXT(30), [Name2] TEXT(25), [KNR] TEXT(13), [Strasse] TEXT(25), [PLZ] TEXT(7), [Ort] TEXT(25), [Barzahler] LOGICAL, [Code2] TEXT(5), [Anmerkung] MEMO, [Erledigt] LOGICAL, [Telefon] TEXT(25), [GuthabenRueckstand] DOUBLE, [BezahlterBetrag] DOUBLE);"},
    {53, u"CREATE TABLE EKK_LEISTUNGEN ([ID] LONG, [KundenID] LONG, [LeistungsID] LONG, [DetailID] LONG, [Gruppe] INTEGER, [LNR] TEXT(4), [LfdNr] INTEGER, [BauartKurz] TEXT(8), [BauartLang] TEXT(30), [Monat] INTEGER, [Jahr] INTEGER, [PlanDatum] DATE, [Durchgefuehrt] LOGICAL, [Preis] DOUBLE, [Kennung] TEXT(1), [Menge] DOUBLE, [Erledigt] LOGICAL, [IstDatum] DATE, [MonatVerschoben] INTEGER, [JahrVerschoben] INTEGER, [MengeDurchgefuehrt] INTEGER, [PlanDatumNeu] DATE, [KennungNeu] TEXT(1));"},
    {54, u"CREATE TABLE EKK_EVIDENZ ([ID] LONG, [KundenID] LONG, [EvidenzID] LONG, [LfdNr] LONG, [Zeile] INTEGER, [Anlage] TEXT(30), [EvidenzText] TEXT(20), [FaelligDatum] DATE, [Erledigt] LOGICAL, [ErledigtDatum] DATE);"},
    {55, u"CREATE TABLE EKK_SIGNATUR ([ID] LONG, [KundenID] LONG, [Jahr] INTEGER, [Monat] INTEGER, [Unterschrift] OLEObject, [Timestamp] DATE);"},
    {56, u"CREATE TABLE SIGNATUR ([SIGNATURID] AUTOINCREMENT, [ID] LONG, [KundenID] LONG, [Jahr] INTEGER, [Monat] INTEGER, [Unterschrift] OLEObject, [Timestamp] DATE);"},
    {57, u"CREATE TABLE EKK_Optionen ([ID] LONG, [GeselleID] LONG, [Sortierung] TEXT(50), [Drucker] LOGICAL, [Darf_01] LOGICAL, [Darf_02] LOGICAL, [Darf_03] LOGICAL, [Darf_04] LOGICAL, [Darf_05] LOGICAL, [Darf_06] LOGICAL, [Darf_07] LOGICAL, [Darf_08] LOGICAL, [Darf_09] LOGICAL, [LetzteAenderungPC] DATE);"},
    {58, u"CREATE TABLE LEISTUNGSNACHWEIS ([ID] AUTOINCREMENT, [KundenID] LONG, [BauartID] LONG, [GeselleID] LONG, [SignaturID] LONG, [DLSollID] LONG, [Monat] INTEGER, [Jahr] INTEGER, [Gruppe] INTEGER, [LNR] TEXT(4), [lfdNr] INTEGER, [Vorgabe] TEXT(1), [Menge] DOUBLE, [Preis] DOUBLE, [Durchgefuehrt] LOGICAL);"},
    {59, u"CREATE INDEX [BauartID] ON LEISTUNGSNACHWEIS (BauartID ASC) ;"},
    {60, u"CREATE INDEX [GeselleID] ON LEISTUNGSNACHWEIS (GeselleID ASC) ;"},
    {61, u"CREATE INDEX [ID] ON LEISTUNGSNACHWEIS (ID ASC) ;"},
    {62, u"CREATE INDEX [KundenID] ON LEISTUNGSNACHWEIS (KundenID ASC) ;"},
    {63, u"CREATE INDEX [DLSollID] ON LEISTUNGSNACHWEIS (DLSollID ASC) ;"},
    {64, u"CREATE UNIQUE INDEX [PrimaryKey] ON LEISTUNGSNACHWEIS (ID ASC)  WITH PRIMARY ;"},
    {65, u"CREATE INDEX [SignaturID] ON LEISTUNGSNACHWEIS (SignaturID ASC) ;"},
    {66, u"CREATE INDEX [Code2] ON EKK_KUNDEN (Code2 ASC) ;"},
    {67, u"CREATE INDEX [GeselleID] ON EKK_KUNDEN (GeselleID ASC) ;"},
    {68, u"CREATE INDEX [ID] ON EKK_KUNDEN (ID ASC) ;"},
    {69, u"CREATE INDEX [ID] ON EKK_EVIDENZ (ID ASC) ;"},
    {70, u"CREATE INDEX [ID] ON EKK_LEISTUNGEN (ID ASC) ;"},
    {71, u"CREATE INDEX [KundenID] ON EKK_LEISTUNGEN (KundenID ASC) ;"},
    {72, u"CREATE INDEX [KundenLeistungen] ON EKK_LEISTUNGEN (KundenID ASC) ;"},
    {73, u"CREATE INDEX [LeistungsID] ON EKK_LEISTUNGEN (LeistungsID ASC) ;"},
    {74, u"CREATE INDEX [ID] ON EKK_SIGNATUR (ID ASC) ;"},
    {75, u"CREATE INDEX [KundenID] ON EKK_SIGNATUR (KundenID ASC) ;"},
    {76, u"CREATE INDEX [KundenSignatur] ON EKK_SIGNATUR (KundenID ASC) ;"},
    {77, u"CREATE INDEX [ID] ON SIGNATUR (ID ASC) ;"},
    {78, u"CREATE INDEX [KundenID] ON SIGNATUR (KundenID ASC) ;"},
    {79, u"CREATE INDEX [KundenSignatur] ON SIGNATUR (KundenID ASC) ;"},
    {80, u"CREATE UNIQUE INDEX [PrimaryKey] ON EKK_KUNDEN (ID ASC)  WITH PRIMARY ;"},
    {81, u"ALTER TABLE DLIstDetail ADD COLUMN SignaturID LONG;"},
    {82, u"ALTER TABLE DLSollDetail ADD COLUMN SignaturID LONG, ErledigtJahr INTEGER;"},
    {83, u"ALTER TABLE DLIstDetail ADD COLUMN MengeUnterschrieben DOUBLE;"},
    {84, u"ALTER TABLE DLSollDetail ADD COLUMN MengeUnterschrieben DOUBLE;"},
    {85, u"ALTER TABLE SIGNATUR ADD Column Anmerkung MEMO;"},
    {86, u"ALTER TABLE EKK_KUNDEN ADD Column BelegNummer Text(15);"},
    {87, u"ALTER TABLE DS ADD COLUMN Barzahler LOGICAL;"},
    {88, u"CREATE TABLE BarzahlerStapel ([ID] AUTOINCREMENT , [KundenID] LONG, [Belegnr] TEXT(15), [GeselleID] LONG, [BetragEUR] DOUBLE, [Datum] DATE);"},
    {89, u"CREATE INDEX [ID] ON BarzahlerStapel (ID ASC) ;"},
    {90, u"CREATE INDEX [KundenID] ON BarzahlerStapel (KundenID ASC) ;"},
    {91, u"CREATE UNIQUE INDEX [PrimaryKey] ON BarzahlerStapel (ID ASC)  WITH PRIMARY ;"},
    {92, u"ALTER TABLE RG ADD COLUMN MonatVon INTEGER, MonatBis INTEGER, JahrVon INTEGER, JahrBis INTEGER;"},
    {93, u"ALTER TABLE DLSoll ADD COLUMN TextFeld1 TEXT(10), TextFeld2 TEXT(10);"},
    {94, u"ALTER TABLE FS ADD COLUMN eMailAdresse TEXT(50), wwwAdresse TEXT(50), KennNummer TEXT(20);"},
    {95, u"ALTER TABLE FS ADD COLUMN RueckstandTage INTEGER;"},
    {96, u"ALTER TABLE FS ADD COLUMN FakturaRunden INTEGER;"},
    {97, u"ALTER TABLE Banken ADD COLUMN BankIBAN TEXT(30), BankBIC TEXT(15);"},
    {98, u"ALTER TABLE Evidenz ADD COLUMN Aufstellungsraum TEXT(25);"},
    {99, u"ALTER TABLE Evidenz ADD COLUMN Baujahr INTEGER;"},
    {100, u"ALTER TABLE Evidenz ADD COLUMN Ganzjahr LOGICAL;"},
    {101, u"ALTER TABLE Evidenz ADD COLUMN Objekt TEXT(25);"},
    {102, u"ALTER TABLE Evidenz ADD COLUMN Wirkverlust DOUBLE;"},
    {103, u"ALTER TABLE Evidenz ADD COLUMN Unterdruck DOUBLE;"},
    {104, u"ALTER TABLE Evidenz ADD COLUMN Oel LOGICAL;"},
    {105, u"ALTER TABLE Evidenz ADD COLUMN CO2 DOUBLE;"},
    {106, u"ALTER TABLE Evidenz ADD COLUMN COppm DOUBLE;"},
    {107, u"ALTER TABLE Evidenz ADD COLUMN Abgastemperatur DOUBLE;"},
    {108, u"ALTER TABLE Evidenz ADD COLUMN DatumMessung DATE;"},
    {109, u"ALTER TABLE Evidenz ADD COLUMN ComboBrennstoff INTEGER;"},
    {110, u"ALTER TABLE Evidenz ADD COLUMN ComboAnlage INTEGER;"},
    {111, u"ALTER TABLE Evidenz ADD COLUMN FabrikatTyp TEXT(30);"},
    {112, u"ALTER TABLE EKK_EVIDENZ ADD Column [Kw] TEXT(10), [Brennst] TEXT(20), [Wirkrad] DOUBLE, [CO] DOUBLE, [RZNeu] TEXT(10), [Aufstellungsraum] TEXT(25), [Baujahr] LONG, [Ganzjahr] LOGICAL, [Wirkverlust] DOUBLE, [Unterdruck] DOUBLE, [Oel] LOGICAL, [CO2] DOUBLE, [COppm] DOUBLE, [Abgastemperatur] DOUBLE, [DatumMessung] DATE, [FabrikatTyp] TEXT(30);"},
    {113, u"ALTER TABLE EKK_EVIDENZ ADD Column [PrfFirma] TEXT(30);"},
    {114, u"ALTER TABLE EKK_EVIDENZ DROP Column [Wirkrad];"},
    {115, u"Alter TABLE EKK_EVIDENZ ADD [Wirkgrad] DOUBLE;"},
    {116, u"ALTER TABLE DS ADD COLUMN wwwAdresse TEXT(50);"},
    {117, u"Alter TABLE EKK_KUNDEN ADD Column [Telefon2] TEXT(25), [Telefon3] TEXT(25);"},
    {118, u"ALTER TABLE FS ADD COLUMN OOETarifAlleZaehlen LOGICAL;"},
    {119, u"ALTER TABLE DS ALTER COLUMN TE DOUBLE;"},
    {120, u"ALTER TABLE FS ADD COLUMN StandardOrtsklasse INTEGER, StandardFormular INTEGER, StandardAbrechnungsart INTEGER, StandardAkontoIntervall INTEGER;"},
    {121, u"ALTER TABLE FS ADD COLUMN OrtsklasseIgnorieren LOGICAL;"},
    {122, u"ALTER TABLE FS ADD COLUMN SofortfakturDummyKunde TEXT(13);"},
    {123, u"ALTER TABLE DS ADD COLUMN KNRBeimKunden TEXT(15);"},
    {124, u"ALTER TABLE DS ADD COLUMN TerminUhrzeitVon DATE, TerminUhrzeitBis DATE, TerminWochentagMontag LOGICAL, TerminWochentagDienstag LOGICAL, TerminWochentagMittwoch LOGICAL, TerminWochentagDonnerstag LOGICAL, TerminWochentagFreitag LOGICAL, TerminAnmerkung TEXT(50);"},
    {125, u"CREATE TABLE DSAnsprechpartner (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, IDDS LONG CONSTRAINT PK_DSAnsprechpartner_DS REFERENCES DS(ID), APFunktion TEXT(20), APName TEXT(30), APStrasse TEXT(30), APPLZOrt TEXT(30), APTelefon TEXT(20), APMobil TEXT(20), APTelefax TEXT(20), APEmail TEXT(30), APBefund LOGICAL, APRechnung LOGICAL);"},
    {126, u"CREATE TABLE Maengel (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, MangelGruppe INTEGER, MangelNummer TEXT(3), MangelKurzText TEXT(255), MangelLangText MEMO, Mangelbehebung TEXT(255));"},
    {127, u"CREATE TABLE Befunde (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, IDDS LONG CONSTRAINT PK_Befunde_DS REFERENCES DS(ID), Art TEXT(20), Bezeichnung TEXT(50), DruckDatum DATE, PruefDatum DATE, Objekt TEXT(50), ObjektZeile2 TEXT(50), ObjektStrasse TEXT(50), ObjektPLZOrt TEXT(50), BefundText MEMO);"},
    {128, u"CREATE TABLE BefundMaengel (IDBefund LONG CONSTRAINT PK_IDBefund REFERENCES Befunde(ID), IDMangel LONG CONSTRAINT PK_IDMangel REFERENCES Maengel(ID));"},
    {129, u"CREATE UNIQUE INDEX [PrimaryKey] ON BefundMaengel (IDBefund ASC, IDMangel ASC) WITH PRIMARY ;"},
    {130, u"ALTER TABLE DI ADD Column [DIIntervall] LOGICAL, [DIIntervallZahl] Long, [DIIntJahr] LOGICAL, [DIIntMonat] LOGICAL, [DIIntTag] LOGICAL;"},
    {131, u"CREATE TABLE KesaBrennstoff (BrennstoffID LONG CONSTRAINT PKey PRIMARY KEY, BrennstoffBezeichnung TEXT(50));"},
    {132, u"CREATE TABLE KesaFeuDat (IDHersteller LONG, IDFabrikat LONG, Filter TEXT(255), Listenbezeichnung1 TEXT(255), Listenbezeichnung2 TEXT(255), Listenbezeichnung3 TEXT(255), Zusatzinformation MEMO, KategorieID LONG, BrennstoffID LONG, NennwaermeleistungVL DOUBLE, NennwaermeleistungTL DOUBLE);"},
    {133, u"CREATE UNIQUE INDEX [PrimaryKey] ON KesaFeuDat (IDHersteller ASC, IDFabrikat ASC) WITH PRIMARY ;"},
    {134, u"CREATE TABLE KesaFeuHer (IDHersteller LONG CONSTRAINT PKey PRIMARY KEY, IDFabrikat LONG, Filter TEXT(50), Listenbezeichnung1 TEXT(50), Listenbezeichnung2 TEXT(50), Listenbezeichnung3 TEXT(50), Zusatzinformation MEMO, Firmenbezeichnung TEXT(50), Zusatz TEXT(50), Strasse TEXT(50), PLZOrt TEXT(50));"},
    {135, u"CREATE TABLE KesaKategorie (KategorieID LONG CONSTRAINT PKey PRIMARY KEY, Kategorie TEXT(75));"},
    {136, u"CREATE TABLE KesaSchDat (IDHersteller LONG, IDFabrikat LONG, Filter TEXT(50), Listenbezeichnung1 TEXT(255), Listenbezeichnung2 TEXT(255), Listenbezeichnung3 TEXT(255), Zusatzinformation MEMO, Temperaturklasse TEXT(5), Druckklasse TEXT(5), Russbrandklasse TEXT(5), Kondensatklasse TEXT(5), Pruefzeichen TEXT(20));"},
    {137, u"CREATE TABLE KesaSchHer (IDHersteller LONG, IDFabrikat LONG, Filter TEXT(50), Listenbezeichnung1 TEXT(50), Listenbezeichnung2 TEXT(50), Listenbezeichnung3 TEXT(50), Zusatzinformation MEMO, Firmenbezeichnung TEXT(50), Zusatz TEXT(50), Strasse TEXT(50), PLZOrt TEXT(50));"},
    {138, u"CREATE TABLE KesaVersion(Version INTEGER CONSTRAINT PKey PRIMARY KEY);"},
    {139, u"ALTER TABLE DLIstDetail ADD COLUMN Teiler LONG;"},
    {140, u"ALTER TABLE FS ADD COLUMN TeilerAusweisen LOGICAL;"},
    {141, u"CREATE TABLE DateiUpload (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, KundenID LONG CONSTRAINT PK_DateiUpload_DS REFERENCES DS(ID), dateiname TEXT(255), dateiinhalt LONGBINARY, dateidatum DATE, dateiinfo MEMO, dateigroesse LONG, dateigroessekomprimiert LONG, dateilastmodified DATE, dateicreated DATE, dateilastaccess DATE);"},
    {142, u"CREATE TABLE MangelGruppe (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, gruppenummer INTEGER, gruppename TEXT(30), gruppetext MEMO);"},
    {143, u"INSERT INTO MangelGruppe (ID,gruppenummer,gruppename,gruppetext) values (0,1,'[Keine Zuordnung]','Gruppe für nicht zugeordnete Mängel');"},
    {144, u"CREATE TABLE MangelKunde (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, KundenID LONG CONSTRAINT PK_MangelKunde_DS REFERENCES DS(ID), gruppe LONG CONSTRAINT PK_MangelKunde_MangelGruppe REFERENCES MangelGruppe(ID), nummer TEXT(3) NOT NULL, statnummer LONG, beschreibung MEMO, behebung MEMO, kritisch LOGICAL, behebungtage INTEGER, statistik LOGICAL, behebungbis DATE, behoben LOGICAL);"},
    {145, u"CREATE TABLE MangelStamm (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, gruppe LONG CONSTRAINT PK_MangelStamm_MangelGruppe REFERENCES MangelGruppe(ID), nummer TEXT(3) NOT NULL, statnummer LONG, beschreibung MEMO, behebung MEMO, kritisch LOGICAL, behebungtage INTEGER, statistik LOGICAL);"},
    {146, u"ALTER TABLE DS ADD COLUMN ZeilenFarbe LONG;"},
    {147, u"ALTER TABLE DS ADD COLUMN BriefAnrede TEXT(100);"},
    {148, u"ALTER TABLE DI ADD COLUMN ZeilenFarbe LONG;"},
    {149, u"ALTER TABLE BA ADD COLUMN ZeilenFarbe LONG;"},
    {150, u"CREATE TABLE BefundFang (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, IDKunde LONG CONSTRAINT PK_BefundFang_DS REFERENCES DS(ID), IDHersteller LONG, IDFabrikat LONG, Filter1 TEXT(50), Filter2 TEXT(50), Bezeichnung1 TEXT(50), Bezeichnung2 TEXT(50), Bezeichnung3 TEXT(50), Bezeichnung4 TEXT(50), Bezeichnung5 TEXT(50), Bezeichnung6 TEXT(50), Zusatzinformation1 MEMO, Zusatzinformation2 MEMO, Firmenbezeichnung TEXT(50), Zusatz TEXT(50), Strasse TEXT(50), PLZOrt TEXT(50), Temperaturklasse TEXT(5), Druckklasse TEXT(5), Russbrandklasse TEXT(5), Kondensatklasse TEXT(5), Pruefzeichen TEXT(20), Fangnummer INTEGER, LichteWeite DOUBLE, Hoehe DOUBLE, FangSohle TEXT(50), Fangart TEXT(50), Bauart TEXT(50));"},
    {151, u"CREATE TABLE BefundAnlage (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, IDKunde LONG CONSTRAINT PK_BefundAnlage_DS REFERENCES DS(ID), IDHersteller LONG, IDFabrikat LONG, AnlageNummer LONG, Filter1 TEXT(50), Filter2 TEXT(50), Bezeichnung1 TEXT(50), Bezeichnung2 TEXT(50), Bezeichnung3 TEXT(50), Bezeichnung4 TEXT(50), Bezeichnung5 TEXT(50), Bezeichnung6 TEXT(50), Zusatzinformation1 MEMO, Zusatzinformation2 MEMO, Firmenbezeichnung TEXT(50), Zusatz TEXT(50), Strasse TEXT(50), PLZOrt TEXT(50), KategorieID LONG, BrennstoffID LONG, NennwaermeleistungVL DOUBLE, NennwaermeleistungTL DOUBLE, BrennstoffBezeichnung TEXT(50), Kategorie TEXT(75), VerbrennungsgasTemp DOUBLE, VerbrennungsLuftTemp DOUBLE, SauerstoffProz DOUBLE, KohlenDioxidProz DOUBLE, KohlenMonoxidProz DOUBLE, Rußzahl TEXT(10), NOxAlsNO2mg DOUBLE, SchwefelDioxidmg DOUBLE, OrgGebKohlenstoffmg DOUBLE, Staubmg DOUBLE, AbgasverlustProz DOUBLE, ZugbedarfPa DOUBLE, RauchrohrDurch DOUBLE, RauchrohrLaenge DOUBLE, Waermegedaemmt LOGICAL, TypenschildCE LOGICAL);"},
    {152, u"ALTER TABLE DS ADD COLUMN ZeitBedarf01 DOUBLE;"},
    {153, u"ALTER TABLE DS ADD COLUMN ZeitBedarf02 DOUBLE;"},
    {154, u"ALTER TABLE DS ADD COLUMN ZeitBedarf03 DOUBLE;"},
    {155, u"ALTER TABLE DS ADD COLUMN ZeitBedarf04 DOUBLE;"},
    {156, u"ALTER TABLE DS ADD COLUMN ZeitBedarf05 DOUBLE;"},
    {157, u"ALTER TABLE DS ADD COLUMN ZeitBedarf06 DOUBLE;"},
    {158, u"ALTER TABLE DS ADD COLUMN ZeitBedarf07 DOUBLE;"},
    {159, u"ALTER TABLE DS ADD COLUMN ZeitBedarf08 DOUBLE;"},
    {160, u"ALTER TABLE DS ADD COLUMN ZeitBedarf09 DOUBLE;"},
    {161, u"ALTER TABLE DS ADD COLUMN ZeitBedarf10 DOUBLE;"},
    {162, u"ALTER TABLE DS ADD COLUMN ZeitBedarf11 DOUBLE;"},
    {163, u"ALTER TABLE DS ADD COLUMN ZeitBedarf12 DOUBLE;"},
    {164, u"ALTER TABLE DS ADD COLUMN ZeitBasis DOUBLE;"},
    {165, u"ALTER TABLE DS ADD COLUMN ZeitMinimum DOUBLE;"},
    {166, u"ALTER TABLE DS ADD COLUMN Anmerkungen MEMO;"},
    {167, u"ALTER TABLE DLSoll ADD COLUMN ZeitBedarf DOUBLE;"},
    {168, u"UPDATE DLSoll Set ZeitBedarf = 0 WHERE ZeitBedarf IS NULL;"},
    {169, u"ALTER TABLE DLSollDetail ADD COLUMN ZeitBedarf DOUBLE;"},
    {170, u"ALTER TABLE DLSoll ADD COLUMN Anmerkung MEMO;"},
    {171, u"ALTER TABLE DS ALTER COLUMN Vorname TEXT(50);"},
    {172, u"ALTER TABLE DS ALTER COLUMN RechVorname TEXT(50);"},
    {173, u"ALTER TABLE Befunde ADD COLUMN Baubef_Optisch LOGICAL;"},
    {174, u"ALTER TABLE Befunde ADD COLUMN Baubef_Querschnitt LOGICAL;"},
    {175, u"ALTER TABLE Befunde ADD COLUMN Baubef_Dichtheit LOGICAL;"},
    {176, u"ALTER TABLE Befunde ADD COLUMN Baubef_RauchDicht LOGICAL;"},
    {177, u"ALTER TABLE Befunde ADD COLUMN Baubef_Leckrate LOGICAL;"},
    {178, u"ALTER TABLE Befunde ADD COLUMN Baubef_Datum DATE;"},
    {179, u"ALTER TABLE Befunde ADD COLUMN Baubef_AufnahmeDatum DATE;"},
    {180, u"ALTER TABLE Befunde ADD COLUMN Anschluss_UeberpruefungsDatum DATE;"},
    {181, u"ALTER TABLE Befunde ADD COLUMN Anschluss_Baufirma TEXT(40);"},
    {182, u"ALTER TABLE Befunde ADD COLUMN Anschluss_Reinigung LOGICAL;"},
    {183, u"ALTER TABLE Befunde ADD COLUMN Anschluss_Querschnitt LOGICAL;"},
    {184, u"ALTER TABLE Befunde ADD COLUMN Anschluss_Ausfuehrung LOGICAL;"},
    {185, u"ALTER TABLE Befunde ADD COLUMN Anschluss_Funktionsnachweis LOGICAL;"},
    {186, u"ALTER TABLE Befunde ADD COLUMN Anschluss_SicherBenuetzbar LOGICAL;"},
    {187, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_Reinigung LOGICAL;"},
    {188, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_Querschnitt LOGICAL;"},
    {189, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_Ausfuehrung LOGICAL;"},
    {190, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_UeberpruefungsDatum DATE;"},
    {191, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_Baufirma TEXT(40);"},
    {192, u"ALTER TABLE Befunde ADD COLUMN Rauchfang_SicherBenuetzbar LOGICAL;"},
    {193, u"ALTER TABLE BefundAnlage ADD COLUMN AbgasstutzenDurch DOUBLE;"},
    {194, u"ALTER TABLE BefundAnlage ADD COLUMN Nebenlufteinrichtung LOGICAL;"},
    {195, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageAbgastemperatur DOUBLE;"},
    {196, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageCO2 DOUBLE;"},
    {197, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageAbgasmassenstrom DOUBLE;"},
    {198, u"ALTER TABLE BefundFang ADD COLUMN AusfuehrungM7515 LOGICAL;"},
    {199, u"ALTER TABLE BefundFang ADD COLUMN Waermegedaemmt LOGICAL;"},
    {200, u"ALTER TABLE MangelKunde ADD COLUMN AufgenommenAm DATE;"},
    {201, u"CREATE TABLE BefundAnsprechpartner (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, APFunktion TEXT(20), APName TEXT(30), APStrasse TEXT(30), APPLZOrt TEXT(30), APTelefon TEXT(20), APMobil TEXT(20), APTelefax TEXT(20), APEmail TEXT(30), APBefund LOGICAL, APRechnung LOGICAL);"},
    {202, u"ALTER TABLE PL ALTER COLUMN Preis1 DOUBLE;"},
    {203, u"ALTER TABLE PL ALTER COLUMN Preis2 DOUBLE;"},
    {204, u"ALTER TABLE PL ALTER COLUMN Preis3 DOUBLE;"},
    {205, u"ALTER TABLE PL ALTER COLUMN Zuschlag1 DOUBLE;"},
    {206, u"ALTER TABLE PL ALTER COLUMN Zuschlag2 DOUBLE;"},
    {207, u"ALTER TABLE PL ALTER COLUMN Zuschlag3 DOUBLE;"},
    {208, u"ALTER TABLE PL ALTER COLUMN Preis1Neu DOUBLE;"},
    {209, u"ALTER TABLE PL ALTER COLUMN Preis2Neu DOUBLE;"},
    {210, u"ALTER TABLE PL ALTER COLUMN Preis3Neu DOUBLE;"},
    {211, u"ALTER TABLE PL ALTER COLUMN Zuschlag1Neu DOUBLE;"},
    {212, u"ALTER TABLE PL ALTER COLUMN Zuschlag2Neu DOUBLE;"},
    {213, u"ALTER TABLE PL ALTER COLUMN Zuschlag3Neu DOUBLE;"},
    {214, u"ALTER TABLE DS ADD COLUMN ObjektTyp LONG;"},
    {215, u"UPDATE DS SET ObjektTyp = 0 WHERE ObjektTyp is Null;"},
    {216, u"ALTER TABLE DS ADD COLUMN Geschosse LONG;"},
    {217, u"ALTER TABLE DS ADD COLUMN AnzahlFaenge LONG;"},
    {218, u"ALTER TABLE DS ADD COLUMN BrennstoffZentral LONG;"},
    {219, u"ALTER TABLE DS ADD COLUMN BrennstoffEinzel LONG;"},
    {220, u"ALTER TABLE DS ADD COLUMN Anlagebaujahr LONG;"},
    {221, u"ALTER TABLE DS ADD COLUMN Zentralheizung LOGICAL;"},
    {222, u"ALTER TABLE DS ADD COLUMN Einzelofen LOGICAL;"},
    {223, u"ALTER TABLE BefundAnlage ADD COLUMN Fangnummer LONG;"},
    {224, u"ALTER TABLE BefundAnlage ADD COLUMN DatumLetzteMessung DATE NULL;"},
    {225, u"ALTER TABLE BefundAnlage ADD COLUMN OEFG INTEGER;"},
    {226, u"ALTER TABLE BefundAnlage ADD COLUMN AufstellungsOrt TEXT(30) NULL;"},
    {227, u"ALTER TABLE BefundAnlage ADD COLUMN BrennerAufstellungsJahr INTEGER NULL;"},
    {228, u"ALTER TABLE BefundAnlage ADD COLUMN KesselAufstellungsJahr INTEGER NULL;"},
    {229, u"ALTER TABLE BefundAnlage ADD COLUMN BrennerBaujahr INTEGER NULL;"},
    {230, u"ALTER TABLE BefundAnlage ADD COLUMN KesselBaujahr INTEGER NULL;"},
    {231, u"ALTER TABLE BefundAnlage ADD COLUMN BrennerLeistungKW DOUBLE NULL;"},
    {232, u"ALTER TABLE BefundAnlage ADD COLUMN KesselLeistungKW DOUBLE NULL;"},
    {233, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungAufstellungsOrt TEXT(30) NULL;"},
    {234, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLose LOGICAL NULL;"},
    {235, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelter LOGICAL NULL;"},
    {236, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterBezeichnung TEXT(40) NULL;"},
    {237, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterFabrikat TEXT(40) NULL;"},
    {238, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterBaustoff TEXT(20) NULL;"},
    {239, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterBaujahr INTEGER NULL;"},
    {240, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterLagermenge DOUBLE NULL;"},
    {241, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungFoerderungBezeichnung TEXT(40) NULL;"},
    {242, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungFoerderungFabrikat TEXT(40) NULL;"},
    {243, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungFoerderungBaujahr INTEGER NULL;"},
    {244, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterDicht TEXT(30) NULL;"},
    {245, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungAuffangwanneBezeichnung TEXT(40) NULL;"},
    {246, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungAuffangwanneBaustoff TEXT(20) NULL;"},
    {247, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungAuffangwanneLagermenge DOUBLE NULL;"},
    {248, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLeitungBezeichnung TEXT(40) NULL;"},
    {249, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLeitungBaustoff TEXT(20) NULL;"},
    {250, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLeitungEinwandig LOGICAL;"},
    {251, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLeitungDoppelwandig LOGICAL;"},
    {252, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungAuffangwanneDicht TEXT(30) NULL;"},
    {253, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungLeitungDicht TEXT(30) NULL;"},
    {254, u"ALTER TABLE BefundAnlage ADD COLUMN DatumLetzteUeberpruefung DATE NULL;"},
    {255, u"ALTER TABLE BefundAnlage ADD COLUMN DatumNaechsteUeberpruefung DATE NULL;"},
    {256, u"ALTER TABLE BefundAnlage ADD COLUMN BrennstoffWaermeLeistung DOUBLE NULL;"},
    {257, u"ALTER TABLE BefundFang ADD COLUMN DatumLetzteDichtheitspruefung DATE NULL;"},
    {258, u"ALTER TABLE BefundFang ADD COLUMN DatumNaechsteDichtheitspruefung DATE NULL;"},
    {259, u"ALTER TABLE DS ADD COLUMN Code2f TEXT(1) NULL;"},
    {260, u"ALTER TABLE DS ADD COLUMN Code2g TEXT(1) NULL;"},
    {261, u"ALTER TABLE DS ADD COLUMN Code2h TEXT(1) NULL;"},
    {262, u"ALTER TABLE DS ADD COLUMN Code2i TEXT(1) NULL;"},
    {263, u"ALTER TABLE DS ADD COLUMN Code2j TEXT(1) NULL;"},
    {264, u"ALTER TABLE AR ADD COLUMN Brutto LOGICAL;"},
    {265, u"ALTER TABLE KDKesseldaten ALTER COLUMN RH DOUBLE;"},
    {266, u"ALTER TABLE KDKesseldaten ALTER COLUMN VL DOUBLE;"},
    {267, u"CREATE TABLE DSCODE2 (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Stelle INTEGER, Code2Text TEXT(30));"},
    {268, u"CREATE TABLE DSCODE2Werte (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, DSCODE2_ID LONG, Kuerzel TEXT(1), Beschreibung TEXT(30));"},
    {269, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (1, \"Code2 1.Stelle (a)\");"},
    {270, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (2, \"Code2 2.Stelle (b)\");"},
    {271, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (3, \"Code2 3.Stelle (c)\");"},
    {272, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (4, \"Code2 4.Stelle (d)\");"},
    {273, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (5, \"Code2 5.Stelle (e)\");"},
    {274, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (6, \"Code2 6.Stelle (f)\");"},
    {275, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (7, \"Code2 7.Stelle (g)\");"},
    {276, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (8, \"Code2 8.Stelle (h)\");"},
    {277, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (9, \"Code2 9.Stelle (i)\");"},
    {278, u"INSERT INTO DSCODE2 (Stelle, Code2Text) VALUES (10, \"Code2 10.Stelle (j)\");"},
    {279, u"ALTER TABLE OP ADD COLUMN Inkasso LOGICAL;"},
    {280, u"ALTER TABLE BuchungsOP ADD COLUMN Inkasso LOGICAL;"},
    {281, u"ALTER TABLE DS ADD COLUMN UIDNummerKunde TEXT(20) NULL;"},
    {282, u"ALTER TABLE Journal ALTER COLUMN Buchungstext TEXT(80);"},
    {283, u"ALTER TABLE RG ADD COLUMN Storniert LOGICAL;"},
    {284, u"ALTER TABLE AR ADD COLUMN Storniert LOGICAL;"},
    {285, u"ALTER TABLE KT ADD COLUMN Storniert LOGICAL;"},
    {286, u"ALTER TABLE KT ADD COLUMN StornoGrund TEXT(100);"},
    {287, u"CREATE TABLE CREMULErledigt (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, InterchangeNr TEXT(100) NULL, Datum DATE NULL);"},
    {288, u"ALTER TABLE GS ADD COLUMN EKKSpeicherort TEXT(50) NULL;"},
    {289, u"ALTER TABLE DS ADD COLUMN KehrplanREADR LOGICAL;"},
    {290, u"CREATE TABLE Firmenstamm_Druck ([ID] INTEGER , [Firmennummer] INTEGER , [Postvermerk1] TEXT(25) , [Postvermerk2] TEXT(25) , [Verwendungszweck] TEXT(25) , [Steuernummer] TEXT(20) , [BagatellFaktura] SINGLE , [BagatellMahnung] SINGLE , [Mahnspesen1] SINGLE , [Mahnspesen2] SINGLE , [Mahnspesen3] SINGLE , [Mahnintervall] INTEGER , [JournalSeite] INTEGER , [JournalZeile] INTEGER , [RechnungNummer] INTEGER , [RechnungArtikelNummer] INTEGER , [RechnungArtikelEigenerNummernKreis] LOGICAL , [Mehrwertsteuer] SINGLE , [Verzugszinsen] SINGLE , [VerzugsZinsenAbMahnstufe] INTEGER , [Ueberziehungstage] BYTE , [Konto_Kundenforderungen] INTEGER , [Konto_Mehrwertsteuer] INTEGER , [Konto_ErloeseDienstleistungen] INTEGER , [Konto_ErloeseMahnspesen] INTEGER , [Konto_KundenForderungenArtikel] INTEGER , [Konto_ErloeseArtikel] INTEGER , [Firmenkopf1] TEXT(40) , [Firmenkopf2] TEXT(40) , [Firmenkopf3] TEXT(40) , [Firmenkopf4] TEXT(40) , [Firmenkopf5] TEXT(40) , [Nachweis1] TEXT(70) , [Nachweis2] TEXT(70) , [Nachweis3] TEXT(70) , [Nachweis4] TEXT(70) , [NachweisFuss1] TEXT(70) , [NachweisFuss2] TEXT(70) , [Unterschrift] TEXT(27) , [Leistung_Sondernummer] TEXT(12) , [Leistung_Kehrung] TEXT(12) , [Code_Land] BYTE , [Code_Formulartyp] BYTE , [Code_Sprache] BYTE , [Code_Detailpositionen] BYTE , [Code_Mahnspesen] BYTE , [Code_BruttoNetto] BYTE , [Code_Bundesland] BYTE , [Code_Runden] BYTE , [Euro_Ausweisen] LOGICAL , [Euro_Kurs] SINGLE , [Mindestobjektgebuehr] SINGLE , [Abrechnungsjahr] INTEGER , [AngezeigteWaehrung] INTEGER , [UserCode01] BYTE , [UserCode02] BYTE , [UserCode03] BYTE , [UserCode04] BYTE , [UserCode05] BYTE , [UserCode06] BYTE , [UserCode07] BYTE , [UserCode08] BYTE , [UserCode09] BYTE , [UserCode10] BYTE , [UserCode] BYTE , [KehrKennung] TEXT(1) , [ZuschlagBauart] INTEGER , [ZahlungsBedingungRFK] INTEGER , [ZahlungsBedingungArtikel] INTEGER , [Hauptgebuehr] SINGLE , [Mahntext1Lang] MEMO , [Mahntext2Lang] MEMO , [Mahntext3Lang] MEMO , [Mahntext1Kurz] MEMO , [Mahntext2Kurz] MEMO , [Mahntext3Kurz] MEMO , [ArtRechOPSpeichern] LOGICAL , [ArtRechGutRueckausweisen] LOGICAL , [RueckstandTage] INTEGER , [eMailAdresse] TEXT(50) , [wwwAdresse] TEXT(50) , [KennNummer] TEXT(20) , [FakturaRunden] INTEGER , [OOETarifAlleZaehlen] LOGICAL , [StandardOrtsklasse] INTEGER , [StandardFormular] INTEGER , [StandardAbrechnungsart] INTEGER , [StandardAkontoIntervall] INTEGER , [OrtsklasseIgnorieren] LOGICAL , [SofortfakturDummyKunde] TEXT(13) , [TeilerAusweisen] LOGICAL );"},
    {291, u"ALTER TABLE BefundAnlage ADD COLUMN DatumNaechsteMessung DATE NULL;"},
    {292, u"ALTER TABLE BefundAnlage ADD COLUMN IntervallMessung LONG NULL;"},
    {293, u"ALTER TABLE BefundAnlage ADD COLUMN IntervallUeberpruefung LONG NULL;"},
    {294, u"ALTER TABLE BefundFang ADD COLUMN IntervallDichtheitspruefung LONG NULL;"},
    {295, u"ALTER TABLE FS ADD COLUMN ZahlungserinnerungKurz MEMO;"},
    {296, u"ALTER TABLE FS ADD COLUMN ZahlungserinnerungLang MEMO;"},
    {297, u"ALTER TABLE DS ADD COLUMN KehrkarteiDrucken LOGICAL;"},
    {298, u"UPDATE DS SET KehrkarteiDrucken = true;"},
    {299, u"ALTER TABLE DS ADD COLUMN RechnungBeiAbbucher LOGICAL;"},
    {300, u"ALTER TABLE DS ADD COLUMN EigentuemerTitel TEXT(20);"},
    {301, u"ALTER TABLE DS ADD COLUMN EigentuemerVorname TEXT(50);"},
    {302, u"ALTER TABLE DS ADD COLUMN EigentuemerName1 TEXT(35);"},
    {303, u"ALTER TABLE DS ADD COLUMN EigentuemerName2 TEXT(35);"},
    {304, u"ALTER TABLE DS ADD COLUMN EigentuemerName3 TEXT(35);"},
    {305, u"ALTER TABLE DS ADD COLUMN EigentuemerStr TEXT(35);"},
    {306, u"ALTER TABLE DS ADD COLUMN EigentuemerPLZ TEXT(8);"},
    {307, u"ALTER TABLE DS ADD COLUMN EigentuemerORT TEXT(35);"},
    {308, u"ALTER TABLE FS ADD COLUMN AbstandKNR INTEGER;"},
    {309, u"ALTER TABLE AR ADD COLUMN Bankeinzugsvermerk LOGICAL;"},
    {310, u"UPDATE AR SET Bankeinzugsvermerk = TRUE;"},
    {311, u"ALTER TABLE [AS] ALTER COLUMN Artikelnummer TEXT(13);"},
    {312, u"ALTER TABLE ARDetail ALTER COLUMN Artikelnummer TEXT(13);"},
    {313, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageInBetrieb LOGICAL;"},
    {314, u"UPDATE BefundAnlage SET AnlageInBetrieb = TRUE;"},
    {315, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Firma_Nummer TEXT(30);"},
    {316, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Firma_Name TEXT(80);"},
    {317, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Behoerde TEXT(80);"},
    {318, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Geschaeftszahl TEXT(20);"},
    {319, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKBrenner LOGICAL;"},
    {320, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKKessel LOGICAL;"},
    {321, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKBrennstoffZufuehrung LOGICAL;"},
    {322, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKBrennstoffLagerung LOGICAL;"},
    {323, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKHeizungskreislauf LOGICAL;"},
    {324, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKAufstellungsraum LOGICAL;"},
    {325, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_OKFeuerstaette LOGICAL;"},
    {326, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungBrenner TEXT(80);"},
    {327, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungKessel TEXT(80);"},
    {328, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungBrennstoffZufuehrung TEXT(80);"},
    {329, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungBrennstoffLagerung TEXT(80);"},
    {330, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungHeizungskreislauf TEXT(80);"},
    {331, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungAufstellungsraum TEXT(80);"},
    {332, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_AnmerkungFeuerstaette TEXT(80);"},
    {333, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_PruefungVerbrennungswerte LOGICAL;"},
    {334, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_NaechsteUeberpruefung DATE;"},
    {335, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelKeine LOGICAL;"},
    {336, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelGeringFuegige LOGICAL;"},
    {337, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelMassgeblich LOGICAL;"},
    {338, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelBehebungBis DATE;"},
    {339, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelTextGeringFuegige TEXT(255);"},
    {340, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_MaengelTextMassgeblich TEXT(255);"},
    {341, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_BescheidDatumKeine DATE;"},
    {342, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_BescheidDatumGeringFuegige DATE;"},
    {343, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_BescheidDatumMassgeblich DATE;"},
    {344, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_BescheidDatumBehebungBis DATE;"},
    {345, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Datum DATE;"},
    {346, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Ort TEXT(30);"},
    {347, u"ALTER TABLE FS ADD COLUMN PruefOrgan_Name TEXT(40);"},
    {348, u"ALTER TABLE FS ADD COLUMN PruefOrgan_Betrieb TEXT(40);"},
    {349, u"ALTER TABLE FS ADD COLUMN PruefOrgan_OrtPLZ TEXT(40);"},
    {350, u"ALTER TABLE FS ADD COLUMN PruefOrgan_StrasseNr TEXT(40);"},
    {351, u"ALTER TABLE FS ADD COLUMN PruefOrgan_Pruefnummer TEXT(20);"},
    {352, u"ALTER TABLE FS ADD COLUMN PruefOrgan_BescheidDatum DATE;"},
    {353, u"ALTER TABLE FS ADD COLUMN Befundkopf MEMO;"},
    {354, u"ALTER TABLE FS ADD COLUMN Befundfuss MEMO;"},
    {355, u"ALTER TABLE BefundAnlage ADD COLUMN AufstellungsGebaeude TEXT(25);"},
    {356, u"ALTER TABLE BefundAnlage ADD COLUMN AufstellungsGeschoss TEXT(15);"},
    {357, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageBaujahr INTEGER;"},
    {358, u"ALTER TABLE BefundAnlage ADD COLUMN AnlageAbgasmessung LOGICAL;"},
    {359, u"UPDATE BefundAnlage SET AnlageAbgasmessung = TRUE;"},
    {360, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Sich_Beilage LOGICAL;"},
    {361, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Sich_NichtVor LOGICAL;"},
    {362, u"ALTER TABLE Befunde ADD COLUMN AbnahmeOOE_Sich_NichtErf LOGICAL;"},
    {363, u"CREATE TABLE Behoerde ([ID] AUTOINCREMENT , [Behoerdenummer] INTEGER , [Behoerdename] TEXT(40), [Ansprechpartner] TEXT(50), [Strasse] TEXT(50), [PLZ] TEXT(10), [Ort] TEXT(50), [Telefon] TEXT(50));"},
    {364, u"INSERT INTO Behoerde ([ID],[Behoerdenummer],[Behoerdename], [Ansprechpartner],[Strasse],[PLZ],[Ort],[Telefon]) VALUES (1,1,'[Keine]','','','','','');"},
    {365, u"CREATE UNIQUE INDEX primarykey ON Behoerde (ID) WITH PRIMARY;"},
    {366, u"ALTER TABLE DS ADD COLUMN BehoerdeID LONG CONSTRAINT PK_Behoerde_DS REFERENCES Behoerde(ID);"},
    {367, u"UPDATE DS Set BehoerdeID = 1;"},
    {368, u"ALTER TABLE MangelKunde ADD COLUMN Betrifft TEXT(30);"},
    {369, u"ALTER TABLE GS ADD COLUMN EKKPfad TEXT(255);"},
    {370, u""},
    {371, u"ALTER TABLE DS DROP COLUMN BehoerdeName1;"},
    {372, u"ALTER TABLE DS DROP COLUMN BehoerdeStrasse;"},
    {373, u"ALTER TABLE DS DROP COLUMN BehoerdePLZ;"},
    {374, u"ALTER TABLE DS DROP COLUMN BehoerdeORT;"},
    {375, u"ALTER TABLE BefundAnlage ADD COLUMN LagerungBehaelterLagereinheit TEXT(15);"},
    {376, u"ALTER TABLE DLIst ADD COLUMN DLIst_AlternativText TEXT(255);"},
    {377, u"ALTER TABLE RGDetail ADD COLUMN RGDET_AlternativText TEXT(255);"},
    {378, u"ALTER TABLE FS ADD COLUMN IstDatumErforderlich LOGICAL;"},
    {379, u"ALTER TABLE FS ADD COLUMN KehrplanZuschicken LOGICAL;"},
    {380, u"ALTER TABLE FS ADD COLUMN KehrplanREADR LOGICAL;"},
    {381, u"ALTER TABLE FS ADD COLUMN KehrkarteiDrucken LOGICAL;"},
    {382, u"ALTER TABLE FS ADD COLUMN RechnungBeiAbbucher LOGICAL;"},
    {383, u"ALTER TABLE FS ADD COLUMN NachfrageMatchcode LOGICAL;"},
    {384, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Firma_Nummer TEXT(30);"},
    {385, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Firma_Name TEXT(80);"},
    {386, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Behoerde TEXT(80);"},
    {387, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Geschaeftszahl TEXT(20);"},
    {388, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKBrenner LOGICAL;"},
    {389, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKKessel LOGICAL;"},
    {390, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKBrennstoffZufuehrung LOGICAL;"},
    {391, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKBrennstoffLagerung LOGICAL;"},
    {392, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKHeizungskreislauf LOGICAL;"},
    {393, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKAufstellungsraum LOGICAL;"},
    {394, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_OKFeuerstaette LOGICAL;"},
    {395, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungBrenner TEXT(80);"},
    {396, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungKessel TEXT(80);"},
    {397, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungBrennstoffZufuehrung TEXT(80);"},
    {398, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungBrennstoffLagerung TEXT(80);"},
    {399, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungHeizungskreislauf TEXT(80);"},
    {400, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungAufstellungsraum TEXT(80);"},
    {401, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_AnmerkungFeuerstaette TEXT(80);"},
    {402, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_PruefungVerbrennungswerte LOGICAL;"},
    {403, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_NaechsteUeberpruefung DATE;"},
    {404, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelKeine LOGICAL;"},
    {405, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelGeringFuegige LOGICAL;"},
    {406, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelMassgeblich LOGICAL;"},
    {407, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelBehebungBis DATE;"},
    {408, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelTextGeringFuegige TEXT(255);"},
    {409, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_MaengelTextMassgeblich TEXT(255);"},
    {410, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_BescheidDatumKeine DATE;"},
    {411, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_BescheidDatumGeringFuegige DATE;"},
    {412, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_BescheidDatumMassgeblich DATE;"},
    {413, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_BescheidDatumBehebungBis DATE;"},
    {414, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Datum DATE;"},
    {415, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Ort TEXT(30);"},
    {416, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Sich_Beilage LOGICAL;"},
    {417, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Sich_NichtVor LOGICAL;"},
    {418, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Sich_NichtErf LOGICAL;"},
    {419, u"ALTER TABLE BefundAnlage ADD COLUMN AbnahmeOOE_Befundersteller TEXT(80);"},
    {420, u"ALTER TABLE Evidenz ADD COLUMN PrfArt7 TEXT(20);"},
    {421, u"ALTER TABLE Evidenz ADD COLUMN PrfArt8 TEXT(20);"},
    {422, u"ALTER TABLE Evidenz ADD COLUMN IntMon7 BYTE;"},
    {423, u"ALTER TABLE Evidenz ADD COLUMN IntMon8 BYTE;"},
    {424, u"ALTER TABLE Evidenz ADD COLUMN BefDatVorl7 DATE;"},
    {425, u"ALTER TABLE Evidenz ADD COLUMN BefDatVorl8 DATE;"},
    {426, u"ALTER TABLE Evidenz ADD COLUMN BefDat7 DATE;"},
    {427, u"ALTER TABLE Evidenz ADD COLUMN BefDat8 DATE;"},
    {428, u"ALTER TABLE DI ADD COLUMN DIAnzeige LOGICAL;"},
    {429, u"ALTER TABLE DS ADD COLUMN EigentuemerKNR TEXT(13);"},
    // Our own additions follow the delivered list.
    {430, u"CREATE UNIQUE INDEX [KNR_Eindeutig] ON DS (KNR ASC);"},
    // The journeyman of a planned month, read by the tariff engine's planned lines.
    {431, u"ALTER TABLE DLSollDetail ADD COLUMN Geselle LONG;"},
    // The generation finds a planned service's performed line by Soll_ID.
    {432, u"CREATE INDEX [Soll_ID] ON DLIst (Soll_ID ASC);"},
    // Month entries the tariff calculation wrote itself (code and surcharge
    // lines), so that a repeated run rebuilds them instead of adding again.
    {433, u"ALTER TABLE DLIstDetail ADD COLUMN TarifErzeugt LOGICAL;"},
    // The account sheet's running number is the highest of its document date.
    {434, u"CREATE INDEX [BelegDatumLfdNr] ON KT (BelegDatum ASC, lfdNr ASC);"},
    // The billing run finds a main customer's dependents by its number.
    {435, u"CREATE INDEX [AbhaengigVon] ON DS (AbhaengigVon ASC);"},
    // The payments an open item had when the booking window copied it: the
    // posting refuses to overwrite a payment booked meanwhile elsewhere.
    {436, u"ALTER TABLE BuchungsOP ADD COLUMN OPZahlungsbetrag DOUBLE;"},
    {437, u"ALTER TABLE BuchungsOP ADD COLUMN OPZahlungATS DOUBLE;"},
    // An invoice billed again rewrites its journal line, found by customer
    // and document date.
    {438, u"CREATE INDEX [KundenNrBelegdatum] ON Journal (KundenNr ASC, Belegdatum ASC);"},
    // Each payment line of a credit-advice file once handled (posted, or
    // listed as not postable), recorded with its own postings: a stopped run
    // resumes with the lines not yet handled and posts none twice.
    {439, u"CREATE TABLE CREMULZahlungErledigt (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, InterchangeNr TEXT(100) NULL, Nachricht LONG, Zeile LONG, Gebucht LOGICAL, Datum DATE NULL);"},
    {440, u"CREATE UNIQUE INDEX [InterchangeNachrichtZeile] ON CREMULZahlungErledigt (InterchangeNr ASC, Nachricht ASC, Zeile ASC);"},
    // The journal prints mark the lines they printed by their line numbers
    // and select ranges of them.
    {441, u"CREATE INDEX [Journalzeile] ON Journal (Journalzeile ASC);"},
    // The collection-agency report reads the dunning history of each item.
    {442, u"CREATE INDEX [OPID] ON MahnungDetail (OPID ASC);"},
    // Each bank-collection file booked: where it was written, its debits,
    // total and checksum, and whether it took its name, so a file whose run
    // was stopped after the booking is put in place later and never lost.
    {443, u"CREATE TABLE Bankeinzugslauf (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Zeitpunkt DATE NULL, Datei TEXT(255) NULL, Anzahl LONG, Summe DOUBLE, Pruefsumme TEXT(64) NULL, Abgelegt LOGICAL);"},
    // The remote-print sendings and the invoices each has claimed: a
    // second workstation finds claimed invoices taken, and a sending stopped
    // after its upload is completed, never packed again.
    {444, u"CREATE TABLE Ferndrucksendung (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Stempel TEXT(60) NULL, Arbeitsplatz TEXT(255) NULL, Zeitpunkt DATE NULL, Anzahl LONG, Abgeschlossen LOGICAL);"},
    {445, u"CREATE TABLE FerndruckRechnung (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Stempel TEXT(60) NULL, RGID LONG);"},
    {446, u"CREATE UNIQUE INDEX [FerndruckRGID] ON FerndruckRechnung (RGID ASC);"},
    // The moment each appointment's reminder falls due next (snoozed,
    // dismissed or moved on to a series' next occurrence), shared by every
    // workstation, and the index the reminder watcher reads it by.
    {447, u"ALTER TABLE CalendarEvents ADD COLUMN ReminderNextDue DATE;"},
    {448, u"CREATE INDEX [ReminderNextDue] ON CalendarEvents (ReminderNextDue ASC);"},
    // Reminders of appointments still ahead fall due as before; a series'
    // reminder is armed again when the series is next saved.
    {449, u"UPDATE CalendarEvents SET ReminderNextDue = DateAdd('n', -ReminderMinutesBeforeStart, StartDateTime) WHERE IsReminder <> 0 AND RecurrenceState IN (0, 3) AND StartDateTime > Now();"},
    // The name and address an immediate invoice of the firm's dummy customer
    // was written for: the document keeps them, so it reprints unchanged.
    {450, u"ALTER TABLE AR ADD COLUMN BelegName1 TEXT(35);"},
    {451, u"ALTER TABLE AR ADD COLUMN BelegVorname TEXT(30);"},
    {452, u"ALTER TABLE AR ADD COLUMN BelegStr TEXT(35);"},
    {453, u"ALTER TABLE AR ADD COLUMN BelegPLZ TEXT(8);"},
    {454, u"ALTER TABLE AR ADD COLUMN BelegOrt TEXT(35);"},
    // A customer's findings (chimneys, installations, defects, the findings
    // record) are read by his ID whenever his findings window opens or pages.
    {455, u"CREATE INDEX [IDKunde] ON BefundFang (IDKunde ASC);"},
    {456, u"CREATE INDEX [IDKunde] ON BefundAnlage (IDKunde ASC);"},
    {457, u"CREATE INDEX [KundenID] ON MangelKunde (KundenID ASC);"},
    {458, u"CREATE INDEX [IDDS] ON Befunde (IDDS ASC);"},
    // A series' exceptions are read by their pattern (every due reminder of a
    // series, every open series): without the index each read scans all
    // appointments.
    {459, u"CREATE INDEX [RecurrencePatternID] ON CalendarEvents (RecurrencePatternID ASC);"},
    // The moment a staged handheld customer was taken over: the next run
    // leaves him alone, and his staging rows may be deleted.
    {460, u"ALTER TABLE EKK_KUNDEN ADD COLUMN Uebernommen DATE;"},
    // Each round of results a handheld returned for a customer, kept after
    // its staging rows are deleted: the journeyman, the customer, the
    // signature row it came with (its key in the journeyman's file, the
    // export's year and month, the moment), the cash the customer paid in
    // that round, when it was staged and when taken over. An import finds a
    // round it staged before, and the take-over books each round's cash once.
    {461, u"CREATE TABLE EKK_RUNDE (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, KundenID LONG, GeselleID LONG NULL, EKKSignaturID LONG NULL, Jahr LONG NULL, Monat LONG NULL, Zeitpunkt DATE NULL, Barzahler LOGICAL, BezahlterBetrag DOUBLE NULL, BelegNummer TEXT(15) NULL, Eingelesen DATE NULL, Uebernommen DATE NULL);"},
    {462, u"CREATE INDEX [KundenID] ON EKK_RUNDE (KundenID ASC);"},
    // An immediate invoice's number came from the firm's counter: only such a
    // number is printed again as the invoice's; any other is replaced by a
    // drawn one, so no number reaches two invoices.
    {470, u"ALTER TABLE AR ADD COLUMN BelegNrGezogen LOGICAL;"},
    // Documents numbered before that mark existed and not booked: a number
    // not above the counter was drawn from it, and paper with it may be at
    // the customer, so it is kept. A number another document carries as well
    // was typed at least once, and which of them holds it rightly cannot be
    // told: it is not kept, each such document gets a drawn number when it is
    // printed and the office is told. Where the documents draw from the fee
    // invoices' counter, a fee invoice carrying the number counts as another
    // document. The ledger's invoice lines (open items and account sheet)
    // count too: the clean-up deletes a settled fee invoice's row, or an
    // immediate invoice's, while its lines stay. Once, in the run from a
    // version before this step: later on a number without the mark was never
    // drawn.
    {471, u"UPDATE AR SET BelegNrGezogen = True WHERE BelegNrGezogen = False AND Gedruckt = False AND "
          u"BelegNr > 0 AND BelegNr <= (SELECT IIf(RechnungArtikelEigenerNummernKreis, RechnungArtikelNummer, "
          u"RechnungNummer) FROM FS) AND NOT EXISTS (SELECT Gleich.ID FROM AR AS Gleich WHERE "
          u"Gleich.BelegNr = AR.BelegNr AND Gleich.ID <> AR.ID) AND NOT EXISTS (SELECT Gebuehr.ID FROM RG "
          u"AS Gebuehr, FS WHERE Gebuehr.RGRechNr = AR.BelegNr AND IIf(FS.RechnungArtikelEigenerNummernKreis, "
          u"1, 0) = 0) AND NOT EXISTS (SELECT Posten.ID FROM OP AS Posten, FS WHERE Posten.BelegNr = "
          u"AR.BelegNr AND (Posten.BelegArt = 'RA' OR (Posten.BelegArt = 'RR' AND "
          u"IIf(FS.RechnungArtikelEigenerNummernKreis, 1, 0) = 0))) AND NOT EXISTS (SELECT Zeile.ID FROM KT AS "
          u"Zeile, FS WHERE Zeile.BelegNr = AR.BelegNr AND (Zeile.BelegArt = 'RA' OR (Zeile.BelegArt = 'RR' AND "
          u"IIf(FS.RechnungArtikelEigenerNummernKreis, 1, 0) = 0))) AND (SELECT Major * 10000 + Minor * 100 + "
          u"Revision FROM DBVersion) < 70116;"},
    // Each register file of the outside findings program taken over, by
    // its checksum, written with its services: every workstation and user
    // knows that a file was read (reading it again would count every month
    // once more when adding).
    {480, u"CREATE TABLE EvidenzdateiEingelesen (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Pruefsumme TEXT(64) NULL, Dateiname TEXT(255) NULL, Zeitpunkt DATE NULL, Anzahl LONG);"},
    {481, u"CREATE UNIQUE INDEX [Pruefsumme] ON EvidenzdateiEingelesen (Pruefsumme ASC);"},
    // Each line of a register file taken over, by customer, day and service
    // number (four digits), with how many such lines were: a line comes back
    // in another file, or in the same one written otherwise (line ends,
    // blanks, order), and must not count its month again unasked. The file
    // checksums above stay only to know the files read before.
    {482, u"CREATE TABLE EvidenzzeileUebernommen (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, KundenNr LONG, Datum DATE, LNRNr TEXT(4), Anzahl LONG);"},
    {483, u"CREATE UNIQUE INDEX [KundeDatumLeistung] ON EvidenzzeileUebernommen (KundenNr ASC, Datum ASC, LNRNr ASC);"},
    // The usual texts of the payment reminder for a firm whose reminder
    // texts were just made (a new firm): its first reminder says something.
    // A firm that had the columns keeps what it wrote there.
    {500, u"UPDATE FS SET ZahlungserinnerungLang = 'Wir erlauben uns, Sie an die unten angeführten offenen "
          u"Beträge zu erinnern, und ersuchen Sie um Überweisung binnen 14 Tagen. Sollten Sie inzwischen "
          u"bezahlt haben, betrachten Sie dieses Schreiben bitte als gegenstandslos.' WHERE "
          u"ZahlungserinnerungLang Is Null;"},
    {501, u"UPDATE FS SET ZahlungserinnerungKurz = 'Wir erinnern Sie freundlich an die offenen Beträge und "
          u"ersuchen um Überweisung binnen 14 Tagen.' WHERE ZahlungserinnerungKurz Is Null;"},
    // A new firm ticks "Kehrkartei drucken?" for its new customers, as every
    // customer on file was ticked when the column came: otherwise the sweep
    // documents of a new office select nobody.
    {520, u"UPDATE FS SET KehrkarteiDrucken = true;"},
    // A payment's reference is looked up as an immediate invoice's number for
    // every line of a bank file: without the index each look-up reads all
    // immediate invoices.
    {521, u"CREATE INDEX [BelegNr] ON AR (BelegNr ASC);"},
    // The lines a bank file's payment left in the error list (why it was not
    // posted, or what its posting left over), kept with the record that it
    // was handled: a run that did not end lists them again when the file is
    // posted on.
    {522, u"ALTER TABLE CREMULZahlungErledigt ADD COLUMN Fehlertext MEMO;"},
    // A payment's reference is looked up as an invoice number the account
    // sheet carries, also where the clean-up deleted the invoice itself.
    {523, u"CREATE INDEX [BelegNr] ON KT (BelegNr ASC);"},
    // A credit-advice file is known by its sender and a digest of what it
    // holds besides its interchange number, which is unique per sender
    // only: a stopped run resumes only the same file, and another file of
    // the number keeps records of its own. The handled lines of such files
    // are kept in a table of their own, whose key holds the digest;
    // CREMULZahlungErledigt keeps the lines handled before, until their file
    // comes again and takes them over.
    {530, u"ALTER TABLE CREMULErledigt ADD COLUMN Absender TEXT(100);"},
    {531, u"ALTER TABLE CREMULErledigt ADD COLUMN Pruefsumme TEXT(64);"},
    {532, u"CREATE TABLE CREMULZeileErledigt (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, InterchangeNr TEXT(100) NULL, Absender TEXT(100) NULL, Pruefsumme TEXT(64) NULL, Nachricht LONG, Zeile LONG, Gebucht LOGICAL, Datum DATE NULL, Fehlertext MEMO NULL);"},
    {533, u"CREATE UNIQUE INDEX [DatentraegerNachrichtZeile] ON CREMULZeileErledigt (InterchangeNr ASC, Pruefsumme ASC, Nachricht ASC, Zeile ASC);"},
    // The cash receipts a posting booked with number 0 for want of a number,
    // each kept with its booking until a posting ran to its end and named
    // it: a run that follows a stopped one names them.
    {534, u"CREATE TABLE BarzahlerBelegOhneNummer (ID AUTOINCREMENT CONSTRAINT PKey PRIMARY KEY, Zeitpunkt DATE NULL, Fehlertext MEMO NULL);"},
    // A handled line of a bank file keeps a mark of its payment (amount,
    // currency, payer's account and bank, references), and whether it was
    // left because another file of its sender and number posted one alike:
    // a resend of a posted file with other content posts no payment twice.
    // The digest is looked up across numbers, for the same content fetched
    // again under a new number is the file handled before.
    {535, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Zahlung TEXT(64);"},
    {536, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN BereitsGebucht LOGICAL;"},
    {537, u"CREATE INDEX [Pruefsumme] ON CREMULZeileErledigt (Pruefsumme ASC);"},
    // The mark of the export that wrote a returned customer, which his
    // handheld brings back with him: a round met again carries the mark of
    // the round kept, a second visit another. Kept rounds also keep a digest
    // of their services and the days they were performed, which tells a
    // round apart where a file written before the mark brings none.
    {540, u"ALTER TABLE EKK_KUNDEN ADD COLUMN Exportmarke TEXT(36);"},
    {541, u"ALTER TABLE EKK_RUNDE ADD COLUMN Exportmarke TEXT(36);"},
    {542, u"ALTER TABLE EKK_RUNDE ADD COLUMN Leistungen TEXT(64);"},
    // A handled line of a bank file keeps its booking day and the payment's
    // own day (value or posting date), and a payment's mark is looked up
    // through an index: a file's payments are compared with those every
    // other file of its sender posted, and a standing order's next
    // instalment is told from the same payment generated again.
    {543, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Buchungsdatum DATE;"},
    {544, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Zahlungsdatum DATE;"},
    {545, u"CREATE INDEX [Zahlung] ON CREMULZeileErledigt (Zahlung ASC);"},
    // A handled line also keeps its payment's amount, its description and a
    // mark of all but the amount: a corrected payment is named beside the
    // one it replaces, and a posted payment a resend no longer holds with
    // its amount and payer.
    {546, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Zahler TEXT(64);"},
    {547, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Betrag CURRENCY;"},
    {548, u"ALTER TABLE CREMULZeileErledigt ADD COLUMN Zahlungstext MEMO;"},
    {549, u"CREATE INDEX [Zahler] ON CREMULZeileErledigt (Zahler ASC);"},
};

} // namespace

bool UpgradeStatement::isSchemaChange() const {
    const QString head = sql.trimmed().section(' ', 0, 0).toUpper();
    return head == QLatin1String("ALTER") || head == QLatin1String("CREATE") || head == QLatin1String("DROP");
}

namespace SchemaUpgradeList {

const QList<UpgradeStatement>& statements() {
    static const QList<UpgradeStatement> list = [] {
        QList<UpgradeStatement> out;
        out.reserve(std::size(kStatements));
        for (const Entry& e : kStatements)
            out.append({e.number, QString::fromUtf16(e.sql)});
        return out;
    }();
    return list;
}

int firstValueOf(int number) {
    switch (number) {
    case 298:
        return 297;
    case 520:
        return 381;
    case 310:
        return 309;
    case 314:
        return 313;
    case 359:
        return 358;
    case 364:
    case 365:
        return 363;
    case 367:
        return 366;
    case 370:
        return 369;
    case 500:
        return 296;
    case 501:
        return 295;
    default:
        return 0;
    }
}

QString journeymanPathStatement(const QString& programFolder) {
    QString folder = QDir::toNativeSeparators(programFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // The folder goes into a text literal: its apostrophes are doubled.
    folder.replace('\'', QStringLiteral("''"));
    return QStringLiteral("UPDATE GS Set EKKPfad = '") + folder + QStringLiteral("GES_' & Geselle_Nummer;");
}

} // namespace SchemaUpgradeList
