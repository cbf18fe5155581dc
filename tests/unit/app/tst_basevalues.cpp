/*
 * Checks the functions that fill and store the global baseValues: the config.ini lookup and
 * defaults, the sign-in groups and settings kept in User.dat, and the stored password with its key
 * file, besides a few text, lookup, document and translator helpers. init() empties the data
 * folder and puts a new BaseValues in place before each case. The storage cases write User.dat or
 * fill the fields, call a load or save function, then compare the fields, the file or both. Round
 * trips swap in a new BaseValues between saving and loading, so that what comes back was read from
 * disk.
 */
#include "basefunctions.h"
#include "buildsettings.h"
#include "secretstore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

// Catches what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot of this name: QDesktopServices calls it through the meta-object system, by
    // the "handle" that agreementDocuments() registers.
    void handle(const QUrl& url) { urls << url; }
};

// Each private slot is a case, and a slot ending in _data supplies the rows for the slot without
// that ending. Cases named like the function they check have to call it with a leading ::, because
// the member's name hides the global one.
class TestBaseValues : public QObject {
    Q_OBJECT

private:
    // The path ends in the application name, so initTestCase() has to set that name before this is
    // used.
    QString dataDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // Replaces the whole file with the given bytes. init() has removed the data folder, so it is
    // made again first.
    void writeUserDat(const QByteArray& content)
    {
        QDir().mkpath(dataDir());
        QFile file(userDataFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Reads the disk through a QSettings of its own, not through the load functions, so a saved
    // value is checked independently of the fields in memory. A missing key gives an invalid
    // QVariant, which converts to an empty string or 0.
    QVariant userValue(const QString& key)
    {
        QSettings s(userDataFilePath(), QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        return s.value(key);
    }

    // Tells a removed key from one stored with an empty value, which userValue() followed by
    // toString() cannot do.
    bool userHas(const QString& key)
    {
        QSettings s(userDataFilePath(), QSettings::IniFormat);
        return s.contains(key);
    }

    // The sign-in fields under their member names, so that a data row can list just those it is
    // about. A name missing from this map compares as empty text in loadLoginInfo(), so a new
    // field has to be added here before a row can expect a value for it.
    static QVariantMap recordFields()
    {
        const BaseValues& b = *baseValues;
        return {{"rememberPassword", b.rememberPassword},
                {"loginType", b.loginType},
                {"loginCompanyCode", b.loginCompanyCode},
                {"loginUserName", b.loginUserName},
                {"loginPassword", b.loginPassword},
                {"autoLogin", b.autoLogin},
                {"phoneLoginType", b.phoneLoginType},
                {"phoneCompanyCode", b.phoneCompanyCode},
                {"phoneUserName", b.phoneUserName},
                {"phoneTelephone", b.phoneTelephone},
                {"wxOpenId", b.wxOpenId},
                {"wxUid", b.wxUid},
                {"wxUnionId", b.wxUnionId}};
    }

    // Leaves autoLogin alone; the saving cases decide that themselves. Type 2 differs from the 0
    // that a reset leaves, so a reset can be seen.
    static void fillAccount()
    {
        baseValues->rememberPassword = QStringLiteral("True");
        baseValues->loginType = 2;
        baseValues->loginCompanyCode = QStringLiteral("C100");
        baseValues->loginUserName = QStringLiteral("zhang");
        baseValues->loginPassword = QStringLiteral("stored");
    }
    // loadLoginInfo() also calls this and fillWx() before loading, so that a field the loader
    // empties can be told from one it does not touch.
    static void fillPhone()
    {
        baseValues->phoneLoginType = 3;
        baseValues->phoneCompanyCode = QStringLiteral("P200");
        baseValues->phoneUserName = QStringLiteral("li");
        baseValues->phoneTelephone = QStringLiteral("13800000000");
    }
    static void fillWx()
    {
        baseValues->wxOpenId = QStringLiteral("open-1");
        baseValues->wxUid = QStringLiteral("uid-1");
        baseValues->wxUnionId = QStringLiteral("union-1");
    }

private slots:
    // init() deletes the data folder with everything in it, so the path is checked first. When
    // this slot fails, Qt Test runs none of the cases.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
        QVERIFY(dataDir().endsWith(QLatin1String("/ZQMeeting")));
    }

    // Runs before every case and also before every data row. The config and key file paths outlive
    // a case, so both are set back here.
    void init()
    {
        QDir(dataDir()).removeRecursively();
        setConfigFilePath(QString());
        SecretStore::setKeyFilePath(QString());
        // The global is owned by hand. The functions under test work through this pointer, so a
        // new object has to take the old one's place before the case starts.
        delete baseValues;
        baseValues = new BaseValues;
    }

    // The path lies in a folder that does not exist, so there is nothing to read. Expected values
    // given as ZQ_DEFAULT_ macros follow the build's settings, while the version name, version
    // number and serviceVmUrl are fixed texts.
    void configMissingGivesDefaults()
    {
        setConfigFilePath(QDir::temp().filePath(QStringLiteral("no-such-dir/config.ini")));
        initBaseValues();
        QCOMPARE(baseValues->versionName, QStringLiteral("澄屿云会议"));
        QCOMPARE(baseValues->versionNo, QStringLiteral("1.0.0"));
        QCOMPARE(baseValues->clientId, QStringLiteral(ZQ_DEFAULT_CLIENT_ID));
        QCOMPARE(baseValues->clientSecret, QStringLiteral(ZQ_DEFAULT_CLIENT_SECRET));
        QCOMPARE(baseValues->serviceUrl, QStringLiteral(ZQ_DEFAULT_SERVICE_URL));
        QCOMPARE(baseValues->serviceVmUrl, QStringLiteral("video-meeting/"));
        QCOMPARE(baseValues->cloudUrl, QStringLiteral(ZQ_DEFAULT_CLOUD_URL));
        QCOMPARE(baseValues->idmUrl, QStringLiteral(ZQ_DEFAULT_IDM_URL));
        QCOMPARE(baseValues->guideUrl, QStringLiteral(ZQ_DEFAULT_GUIDE_URL));
        QCOMPARE(baseValues->updateUrl, QStringLiteral(ZQ_DEFAULT_UPDATE_URL));
        QCOMPARE(baseValues->updateExplain, QStringLiteral(ZQ_DEFAULT_UPDATE_EXPLAIN));
    }

    // Which config.ini the program reads: the one beside itself (a build run from where
    // it was built) before the installation's; neither there, the defaults (the path beside).
    void findConfigFile_data()
    {
        // beside and installed say which files are created. installedName is handed over as the
        // installed path even when nothing was created there, and expected is relative to the
        // temporary root.
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("installedName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both: beside wins") << true << true << "etc/config.ini"
                                           << "prog/config.ini";
        QTest::newRow("only installed") << false << true << "etc/config.ini"
                                        << "etc/config.ini";
        QTest::newRow("only beside") << true << false << "etc/config.ini"
                                     << "prog/config.ini";
        QTest::newRow("neither") << false << false << "etc/config.ini"
                                 << "prog/config.ini";
        QTest::newRow("no installed path") << false << false << ""
                                           << "prog/config.ini";
        // A folder of that name is no configuration.
        QTest::newRow("installed is a folder") << false << false << "etc"
                                               << "prog/config.ini";
    }
    // Both folders are made for every row, so rows differ in their files and in the path handed
    // over. With beside false and installed true, prog/config.ini is missing and the answer has to
    // be etc/config.ini.
    void findConfigFile()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, installedName);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("prog") && QDir(root.path()).mkpath("etc"));
        // Opening for writing creates the file and the destructor closes it. It stays empty,
        // because the lookup is judged by the returned path and not by content.
        auto touch = [&](const QString& name) {
            QFile f(root.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        if (beside)
            touch("prog/config.ini");
        if (installed)
            touch("etc/config.ini");
        // An empty name has to remain an empty path; root.filePath() would turn it into the root
        // folder, which is a different case.
        const QString installedFile = installedName.isEmpty() ? QString() : root.filePath(installedName);
        QCOMPARE(::findConfigFile(root.filePath("prog"), installedFile), root.filePath(expected));
    }

    // Loading must leave config.ini untouched, so the fixture's bytes are compared before and
    // after. clientId and idmUrl still come out as the defaults, next to values taken from the
    // file. QSettings reads an unquoted value with commas as a list, and the loader has to give
    // back one text, the space in "b, c" included.
    void configBlankSpacedAndCommaValues()
    {
        const QString fixture = QStringLiteral(ZQ_APP_FIXTURES "/config_blank_and_commas.ini");
        QFile file(fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        setConfigFilePath(fixture);
        initBaseValues();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(baseValues->versionName, QStringLiteral("澄屿云会议"));
        QCOMPARE(baseValues->versionNo, QStringLiteral("3.2.0"));
        QCOMPARE(baseValues->clientId, QStringLiteral(ZQ_DEFAULT_CLIENT_ID));
        QCOMPARE(baseValues->serviceUrl, QStringLiteral("http://meet.example.test/svc/"));
        // Unquoted commas: the text as written, not a list and not "".
        QCOMPARE(baseValues->cloudUrl,
                 QStringLiteral("http://cloud.example.test/capital-cloud-api/?zones=a,b, c"));
        QCOMPARE(baseValues->guideUrl,
                 QStringLiteral("http://guide.example.test/index.php?s=/2&page_id=194"));
        QCOMPARE(baseValues->idmUrl, QStringLiteral(ZQ_DEFAULT_IDM_URL));
    }

    // With a plain file at the folder's path, nothing can be stored below it. The saves have to
    // return all the same, and the loads that follow have to give defaults: rememberPassword is
    // "False" again although fillAccount() had set it to "True".
    void unusableDataFolderNeverCrashes()
    {
        // Something that is not a folder stands where the data folder belongs.
        QDir(dataDir()).removeRecursively();
        QFile blocker(dataDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setConfigFilePath(QDir::temp().filePath(QStringLiteral("no-such-dir/config.ini")));
        initBaseValues();
        // The run still has a serial number in memory, although it cannot be stored.
        QCOMPARE(baseValues->serialNo.size(), 32);
        fillAccount();
        saveAccountLoginInfo(true);
        saveUserInfo();
        saveMeetingSettings();
        // Without a place for the key the password is not kept at all, never in the clear.
        QCOMPARE(encodeSavedPassword(QStringLiteral("secret")), QString());
        delete baseValues;
        baseValues = new BaseValues;
        ::loadLoginInfo();
        loadMeetingSettings();
        QCOMPARE(baseValues->rememberPassword, QStringLiteral("False"));
        QCOMPARE(baseValues->micOn, QStringLiteral("True"));
        // init() clears this path as a folder, which does not remove a plain file, so the blocker
        // has to go here or it would stand in the way of the following cases.
        QVERIFY(QFile::remove(dataDir()));
    }

    // init() removed User.dat, so the first initBaseValues() has to make the number. The file is
    // read directly before the second start, which shows that the number was stored and not merely
    // held in memory.
    void serialMadeOnceAndKept()
    {
        setConfigFilePath(QDir::temp().filePath(QStringLiteral("no-such-dir/config.ini")));
        initBaseValues();
        const QString serial = baseValues->serialNo;
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(serial).hasMatch(),
                 qPrintable(serial));
        QCOMPARE(userValue(QStringLiteral("/SOFTINFO/SERIALNO")).toString(), serial);

        // The next run reads the same value and does not write a new one.
        delete baseValues;
        baseValues = new BaseValues;
        initBaseValues();
        QCOMPARE(baseValues->serialNo, serial);
    }

    // Encoding a password comes first because that creates the key file; without it there would be
    // no second file to check.
    void filesAreForTheUserOnly()
    {
        initBaseValues();
        baseValues->loginPassword = encodeSavedPassword(QStringLiteral("secret"));
        baseValues->rememberPassword = QStringLiteral("True");
        saveAccountLoginInfo(false);
        const auto ownerRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto groupOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileInfo userDat(userDataFilePath());
        QVERIFY(userDat.exists());
        // Only the owner's read and write bits and all group and other bits are compared. Mode
        // 0600 passes; 0640 fails because ReadGroup stays in the result. The separate bits Qt
        // reports for the current user are masked out.
        QCOMPARE(userDat.permissions() & (ownerRw | groupOther), ownerRw);
        const QFileInfo key(SecretStore::keyFilePath());
        QVERIFY(key.exists());
        QCOMPARE(key.permissions() & (ownerRw | groupOther), ownerRw);
        // A folder needs its owner's execute bit to be entered, so the owner's bits are not
        // compared here.
        QCOMPARE(QFileInfo(dataDir()).permissions() & groupOther, QFileDevice::Permissions());
    }

    // A field left out of expected is not compared. Phone and WeChat fields hold the values of
    // fillPhone() and fillWx() before loading, so an expected "" or 0 there means that the loader
    // reset them.
    void loadLoginInfo_data()
    {
        QTest::addColumn<QByteArray>("userDat");
        QTest::addColumn<QVariantMap>("expected");

        // Upper and lower case do not matter for remembering, yet the text is kept as written. The
        // blanks around C1 are dropped. REMERBERPASS is the key's spelling in the file and must
        // match it exactly.
        QTest::newRow("remembered, written in capitals")
            << QByteArray(
                   "[LOGININFO]\nREMERBERPASS=TRUE\nTYPE=2\nCOMPANYCODE= C1 \nUSERNAME=u\nPASSWORD=p\n")
            << QVariantMap{{"rememberPassword", "TRUE"}, {"loginType", 2},       {"loginCompanyCode", "C1"},
                           {"loginUserName", "u"},       {"loginPassword", "p"}, {"autoLogin", ""}};
        // TYPE=2 stands in the file, but with neither remembering nor automatic sign-in it is not
        // taken over, so loginType is 0.
        QTest::newRow("not remembered: account fields empty")
            << QByteArray("[LOGININFO]\nREMERBERPASS=False\nTYPE=2\nCOMPANYCODE=C1\nUSERNAME=u\nPASSWORD=p\n")
            << QVariantMap{{"rememberPassword", "False"},
                           {"loginType", 0},
                           {"loginCompanyCode", ""},
                           {"loginUserName", ""},
                           {"loginPassword", ""}};
        // Empty bytes make the case skip writing, so User.dat does not exist. The phone and WeChat
        // values filled in beforehand still have to be emptied.
        QTest::newRow("no file: defaults") << QByteArray()
                                           << QVariantMap{{"rememberPassword", "False"},
                                                          {"loginType", 0},
                                                          {"autoLogin", ""},
                                                          {"phoneLoginType", 0},
                                                          {"wxUid", ""}};
        // AUTOLOGIN=1 is enough for the type, so 3 is read. The company code still depends on
        // remembering and stays empty although C1 is in the file.
        QTest::newRow("auto 1 reads the type even when not remembered")
            << QByteArray("[LOGININFO]\nAUTOLOGIN=1\nREMERBERPASS=False\nTYPE=3\nCOMPANYCODE=C1\n")
            << QVariantMap{
                   {"autoLogin", "1"}, {"loginType", 3}, {"loginCompanyCode", ""}, {"phoneLoginType", 0}};
        QTest::newRow("auto 2 with WeChat keys present: WeChat emptied")
            << QByteArray("[LOGININFO]\nAUTOLOGIN=2\n[LOGININFO2]\nTYPE=1\nCOMPANYCODE=P1\nUSERNAME=pu\n"
                          "TELEPHONE=139\n[LOGININFO3]\nOPENID=o\nUID=i\nUNIONID=n\n")
            << QVariantMap{{"autoLogin", "2"},      {"phoneLoginType", 1},     {"phoneCompanyCode", "P1"},
                           {"phoneUserName", "pu"}, {"phoneTelephone", "139"}, {"wxOpenId", ""},
                           {"wxUid", ""},           {"wxUnionId", ""}};
        // The reverse of the row before: the file has a phone group with type 1, but
        // phoneLoginType becomes 0 and the WeChat values are read.
        QTest::newRow("auto 3: phone emptied")
            << QByteArray("[LOGININFO]\nAUTOLOGIN=3\n[LOGININFO2]\nTYPE=1\nCOMPANYCODE=P1\n"
                          "[LOGININFO3]\nOPENID=o\nUID=i\nUNIONID=n\n")
            << QVariantMap{{"autoLogin", "3"}, {"phoneLoginType", 0}, {"phoneCompanyCode", ""},
                           {"wxOpenId", "o"},  {"wxUid", "i"},        {"wxUnionId", "n"}};
        // The expected values are the ones filled in before loading: TYPE=1 in the file is not
        // read, so phoneLoginType stays 3.
        QTest::newRow("unknown auto value leaves phone and WeChat alone")
            << QByteArray("[LOGININFO]\nAUTOLOGIN=9\n[LOGININFO2]\nTYPE=1\n")
            << QVariantMap{{"autoLogin", "9"},
                           {"phoneLoginType", 3},
                           {"phoneCompanyCode", "P200"},
                           {"wxOpenId", "open-1"}};
        // Remembering is on, so the type is read, and "abc" converts to 0.
        QTest::newRow("type that is no number reads as 0")
            << QByteArray("[LOGININFO]\nREMERBERPASS=true\nTYPE=abc\n")
            << QVariantMap{{"rememberPassword", "true"}, {"loginType", 0}};
    }

    void loadLoginInfo()
    {
        QFETCH(QByteArray, userDat);
        QFETCH(QVariantMap, expected);
        if (!userDat.isEmpty())
            writeUserDat(userDat);
        fillPhone();
        fillWx();
        ::loadLoginInfo();
        const QVariantMap actual = recordFields();
        // Both sides are compared as text, so 0 and "" remain different. The field name is
        // appended so that a failure shows it, for example "3 <- loginType".
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(actual.value(it.key()).toString() + " <- " + it.key(),
                     it.value().toString() + " <- " + it.key());
    }

    // Loading empties the fields in memory but must not touch the file. Removing OPENID from it is
    // left to savePhoneLoginInfo(true), which savePhone() checks.
    void autoLoginTwoKeepsWeChatKeysInFile()
    {
        writeUserDat("[LOGININFO]\nAUTOLOGIN=2\n[LOGININFO3]\nOPENID=o\nUID=i\nUNIONID=n\n");
        ::loadLoginInfo();
        QVERIFY(baseValues->wxOpenId.isEmpty());
        QCOMPARE(userValue(QStringLiteral("/LOGININFO3/OPENID")).toString(), QStringLiteral("o"));
    }

    // Automatic sign-in is on in the file and in memory while the call passes false, so both have
    // to be cleared. The serial number lives in the same file and has to survive, so the file must
    // not simply be emptied.
    void saveAccountWithoutRememberRemovesEverything()
    {
        writeUserDat(
            "[LOGININFO]\nAUTOLOGIN=1\nREMERBERPASS=True\nTYPE=2\nCOMPANYCODE=C\nUSERNAME=U\nPASSWORD=P\n"
            "[SOFTINFO]\nSERIALNO=0123456789abcdef0123456789abcdef\n");
        fillAccount();
        baseValues->rememberPassword = QStringLiteral("False");
        baseValues->autoLogin = QStringLiteral("1");
        saveAccountLoginInfo(false);
        // The key is passed as the message, because a failure inside the loop would not tell which
        // one was left.
        for (const char* key : {"/LOGININFO/AUTOLOGIN", "/LOGININFO/REMERBERPASS", "/LOGININFO/TYPE",
                                "/LOGININFO/COMPANYCODE", "/LOGININFO/USERNAME", "/LOGININFO/PASSWORD"})
            QVERIFY2(!userHas(QLatin1String(key)), key);
        QVERIFY(userHas(QStringLiteral("/SOFTINFO/SERIALNO")));
        QCOMPARE(baseValues->autoLogin, QString());
        QCOMPARE(baseValues->loginType, 0);
        QVERIFY(baseValues->loginCompanyCode.isEmpty() && baseValues->loginUserName.isEmpty() &&
                baseValues->loginPassword.isEmpty());
    }

    // With remembering on, false takes AUTOLOGIN out of the file and out of memory, while the
    // other account keys are written and the company code stays filled. Without remembering, the
    // case above, those go too.
    void saveAccountRememberedWithoutAutoLogin()
    {
        writeUserDat("[LOGININFO]\nAUTOLOGIN=1\n");
        fillAccount();
        baseValues->autoLogin = QStringLiteral("1");
        saveAccountLoginInfo(false);
        QVERIFY(!userHas(QStringLiteral("/LOGININFO/AUTOLOGIN")));
        QCOMPARE(baseValues->autoLogin, QString());
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/REMERBERPASS")).toString(), QStringLiteral("True"));
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/TYPE")).toInt(), 2);
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/PASSWORD")).toString(), QStringLiteral("stored"));
        QCOMPARE(baseValues->loginCompanyCode, QStringLiteral("C100"));
    }

    // The password field is stored as it stands: "stored" goes in and comes out unchanged.
    // Encoding is the caller's step, as passwordRoundTrip() shows.
    void saveAccountWithAutoLoginRoundTrips()
    {
        fillAccount();
        saveAccountLoginInfo(true);
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/AUTOLOGIN")).toString(), QStringLiteral("1"));
        const QVariantMap saved = recordFields();
        delete baseValues;
        baseValues = new BaseValues;
        ::loadLoginInfo();
        QCOMPARE(recordFields().value("loginUserName"), saved.value("loginUserName"));
        QCOMPARE(recordFields().value("loginType"), saved.value("loginType"));
        QCOMPARE(recordFields().value("loginPassword"), saved.value("loginPassword"));
        QCOMPARE(baseValues->autoLogin, QStringLiteral("1"));
    }

    // AUTOLOGIN is one key shared by three ways to sign in: "1" for the account, "2" for the
    // phone, "3" for WeChat. Saving the phone with true therefore takes the key over and also
    // removes the stored WeChat OPENID.
    void savePhone()
    {
        writeUserDat("[LOGININFO3]\nOPENID=o\nUID=i\nUNIONID=n\n");
        fillPhone();
        savePhoneLoginInfo(true);
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/AUTOLOGIN")).toString(), QStringLiteral("2"));
        QCOMPARE(userValue(QStringLiteral("/LOGININFO2/TYPE")).toInt(), 3);
        QCOMPARE(userValue(QStringLiteral("/LOGININFO2/TELEPHONE")).toString(),
                 QStringLiteral("13800000000"));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO3/OPENID")));

        // The first call left the phone group in the file and in memory, so this one has something
        // to remove from both.
        savePhoneLoginInfo(false);
        QVERIFY(!userHas(QStringLiteral("/LOGININFO/AUTOLOGIN")));
        for (const char* key :
             {"/LOGININFO2/TYPE", "/LOGININFO2/COMPANYCODE", "/LOGININFO2/USERNAME", "/LOGININFO2/TELEPHONE"})
            QVERIFY2(!userHas(QLatin1String(key)), key);
        QCOMPARE(baseValues->phoneLoginType, 0);
        QVERIFY(baseValues->phoneTelephone.isEmpty() && baseValues->autoLogin.isEmpty());
    }

    // The counterpart of savePhone(): true stores the WeChat group and removes the phone's type
    // and number, false removes the WeChat keys and AUTOLOGIN and empties the three fields.
    void saveWx()
    {
        writeUserDat("[LOGININFO2]\nTYPE=1\nCOMPANYCODE=P\nUSERNAME=U\nTELEPHONE=1\n");
        fillWx();
        saveWxLoginInfo(true);
        QCOMPARE(userValue(QStringLiteral("/LOGININFO/AUTOLOGIN")).toString(), QStringLiteral("3"));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO2/TYPE")));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO2/TELEPHONE")));
        QCOMPARE(userValue(QStringLiteral("/LOGININFO3/UNIONID")).toString(), QStringLiteral("union-1"));

        saveWxLoginInfo(false);
        QVERIFY(!userHas(QStringLiteral("/LOGININFO/AUTOLOGIN")));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO3/OPENID")));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO3/UID")));
        QVERIFY(!userHas(QStringLiteral("/LOGININFO3/UNIONID")));
        QVERIFY(baseValues->wxOpenId.isEmpty() && baseValues->wxUid.isEmpty() &&
                baseValues->wxUnionId.isEmpty());
    }

    // Without User.dat the microphone is on and the camera off. Both are then saved the other way
    // round, so that a default cannot pass for a loaded value.
    void userInfoAndMeetingSettingsRoundTrip()
    {
        loadMeetingSettings();
        QCOMPARE(baseValues->micOn, QStringLiteral("True"));
        QCOMPARE(baseValues->cameraOn, QStringLiteral("False"));

        // Commas could turn an INI value into a list, and Chinese text depends on the codec. The
        // history adds the quotes of JSON, and each text has to come back exactly.
        baseValues->wmNickname = QStringLiteral("张三, 李四,王五");
        baseValues->meetingHistory = QString::fromUtf8(
            QJsonDocument(QJsonArray{QJsonObject{{"code", "123456789"}, {"name", "周会, 第一期"}}})
                .toJson(QJsonDocument::Compact));
        baseValues->micOn = QStringLiteral("False");
        baseValues->cameraOn = QStringLiteral("True");
        saveUserInfo();
        saveMeetingSettings();
        // A copy, because the object itself is deleted before the values are compared.
        const BaseValues saved = *baseValues;
        delete baseValues;
        baseValues = new BaseValues;
        loadUserInfo();
        loadMeetingSettings();
        QCOMPARE(baseValues->wmNickname, saved.wmNickname);
        QCOMPARE(baseValues->meetingHistory, saved.meetingHistory);
        QCOMPARE(baseValues->micOn, QStringLiteral("False"));
        QCOMPARE(baseValues->cameraOn, QStringLiteral("True"));

        // saveMeetingHistory() has to write the history without disturbing the nickname, which is
        // stored in the same group.
        baseValues->meetingHistory = QStringLiteral("[]");
        saveMeetingHistory();
        QCOMPARE(userValue(QStringLiteral("/USERINFO/HISMEETLST")).toString(), QStringLiteral("[]"));
        QCOMPARE(userValue(QStringLiteral("/USERINFO/NICKNAME")).toString(), saved.wmNickname);
    }

    void passwordRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << QStringLiteral("Passw0rd!");
        // The symbols have a meaning of their own in base64 or INI text, so they would show a
        // value that was split or decoded at the wrong place.
        QTest::newRow("chinese and symbols") << QStringLiteral("密码=+/,; 123");
        QTest::newRow("long") << QString(300, QLatin1Char('x'));
    }

    void passwordRoundTrip()
    {
        QFETCH(QString, password);
        const QString stored = encodeSavedPassword(password);
        QVERIFY(!stored.isEmpty());
        // Plain base64 would hide nothing, so the stored text must contain neither the password
        // nor its base64 form.
        QVERIFY(!stored.contains(password));
        QVERIFY(!stored.contains(QString::fromLatin1(password.toUtf8().toBase64())));
        // Stored through User.dat and read back as the account group would.
        baseValues->rememberPassword = QStringLiteral("True");
        baseValues->loginPassword = stored;
        saveAccountLoginInfo(false);
        // Cleared so that the text decoded below has to come from the file.
        baseValues->loginPassword.clear();
        ::loadLoginInfo();
        QCOMPARE(decodeSavedPassword(baseValues->loginPassword), password);
        // Two encodings of one password differ (fresh nonce).
        QVERIFY(encodeSavedPassword(password) != stored);
    }

    void oldPasswordForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        // Builds the old form: URL-safe base64 of the password between two wrapper characters.
        // Which characters they are does not matter: "#secret#" gives "secret" and "x密码y" gives
        // "密码".
        auto old = [](const QString& wrapped) {
            return QString::fromLatin1(wrapped.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
        };
        QTest::newRow("plain") << old(QStringLiteral("#secret#")) << QStringLiteral("secret");
        // Bytes that need "-" and "_" in the URL-safe alphabet.
        QTest::newRow("url-safe alphabet") << old(QStringLiteral("a>>>???b")) << QStringLiteral(">>>???");
        QTest::newRow("chinese") << old(QStringLiteral("x密码y")) << QStringLiteral("密码");
        // Two characters are both wrappers and leave nothing between them. A single character has
        // no second wrapper, and the answer is empty as well.
        QTest::newRow("only the wrappers") << old(QStringLiteral("ab")) << QString();
        QTest::newRow("one character") << old(QStringLiteral("a")) << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("not base64") << QStringLiteral("***") << QString();
    }

    // These texts lack the marker that encodeSavedPassword() puts in front, and
    // decodeSavedPassword() still has to read them.
    void oldPasswordForm()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        QCOMPARE(decodeSavedPassword(stored), password);
    }

    // A stored password is a marker ending in a colon, then base64. Whatever cannot be opened has
    // to come back as an empty string, never as a wrong password or as the stored text itself.
    void corruptOrForeignStoredPassword()
    {
        const QString stored = encodeSavedPassword(QStringLiteral("secret"));
        // Without a colon indexOf() gives -1, the length becomes 0 and the next check fails.
        const int markerLength = stored.indexOf(QLatin1Char(':')) + 1;
        QVERIFY(markerLength > 0);
        const QString marker = stored.left(markerLength);

        // Changed cipher text.
        QByteArray sealed = QByteArray::fromBase64(stored.mid(markerLength).toLatin1());
        // One bit of the last byte is flipped while the length stays the same, so a size check
        // cannot notice it; an integrity check has to.
        sealed[sealed.size() - 1] = char(sealed.at(sealed.size() - 1) ^ 0x01);
        QCOMPARE(decodeSavedPassword(marker + QString::fromLatin1(sealed.toBase64())), QString());
        QCOMPARE(decodeSavedPassword(marker + QStringLiteral("!!not base64!!")), QString());
        QCOMPARE(decodeSavedPassword(marker), QString());
        // "AAAA" is valid base64 for just three bytes, so decoding succeeds and the opening step
        // has to refuse it.
        QCOMPARE(decodeSavedPassword(marker + QStringLiteral("AAAA")), QString());

        // Another user's key (or a replaced key file) cannot read it.
        QFile key(SecretStore::keyFilePath());
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This key has the right size but other content, so it is accepted as a key and the
        // failure has to come from opening the text.
        key.write(QByteArray(32, 'k'));
        key.close();
        QCOMPARE(decodeSavedPassword(stored), QString());

        // No key at all.
        QVERIFY(QFile::remove(SecretStore::keyFilePath()));
        QCOMPARE(decodeSavedPassword(stored), QString());
        // A key file of the wrong size is no key either; encoding makes a new one.
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
        key.close();
        QCOMPARE(decodeSavedPassword(stored), QString());
        const QString fresh = encodeSavedPassword(QStringLiteral("again"));
        QCOMPARE(decodeSavedPassword(fresh), QStringLiteral("again"));
        // The five bytes written above were replaced by a whole key, not added to.
        QCOMPARE(QFileInfo(SecretStore::keyFilePath()).size(), 32);
    }

    void parseAppParameter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("link with three pairs, encoded user name")
            << QStringLiteral(
                   "zqmeeting://join?companycode=C100&username=%E5%BC%A0%E4%B8%89&meetingCode=123456789")
            << QVariantMap{{"companycode", "C100"}, {"username", "张三"}, {"meetingCode", "123456789"}};
        // Without a question mark there are no pairs, and the address itself must not turn up as a
        // key.
        QTest::newRow("no query") << QStringLiteral("zqmeeting://join") << QVariantMap{};
        QTest::newRow("empty text") << QString() << QVariantMap{};
        // An item has a value only with exactly one "=". "flag" has none and "a=b=c" has two, so
        // both keys are kept with empty values.
        QTest::newRow("item without =, item with two =")
            << QStringLiteral("x://h/p?flag&a=b=c&name=%E6%9D%8E")
            << QVariantMap{{"flag", ""}, {"a", ""}, {"name", "李"}};
        QTest::newRow("later pair replaces earlier")
            << QStringLiteral("x://h?k=1&k=2") << QVariantMap{{"k", "2"}};
        // Splitting at & and = comes before percent-decoding: a%26b%3Dc holds no separator while
        // it is split and becomes a&b=c afterwards.
        QTest::newRow("encoded separators stay inside the value")
            << QStringLiteral("x://h?name=a%26b%3Dc&phone=%2B86")
            << QVariantMap{{"name", "a&b=c"}, {"phone", "+86"}};
        // The two & enclose an empty item, which gives an empty key with an empty value instead of
        // being dropped.
        QTest::newRow("empty parts kept")
            << QStringLiteral("x://h?a=1&&b=2") << QVariantMap{{"a", "1"}, {"", ""}, {"b", "2"}};
    }

    void parseAppParameter()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, expected);
        // Turned into the rows' type and compared as a whole map, so an unexpected extra key fails
        // too, unlike in loadLoginInfo().
        const QMap<QString, QString> actual = ::parseAppParameter(text);
        QVariantMap asVariant;
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            asVariant.insert(it.key(), it.value());
        QCOMPARE(asVariant, expected);
    }

    // In the rows up to 10 digits the cuts come after the third and sixth digit and the rest stays
    // together, so 10 digits give 3, 3 and 4. Eleven digits give 3, 4 and 4. With 12 and 14 the
    // cuts come after the fourth and eighth, so 14 digits end in a group of six. No separator
    // follows the last group: 6 digits give "123  456".
    void formatMeetingCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("3") << "123"
                           << "123";
        QTest::newRow("4") << "1234"
                           << "123  4";
        QTest::newRow("6") << "123456"
                           << "123  456";
        QTest::newRow("7") << "1234567"
                           << "123  456  7";
        QTest::newRow("9") << "123456789"
                           << "123  456  789";
        QTest::newRow("10") << "1234567890"
                            << "123  456  7890";
        QTest::newRow("11") << "12345678901"
                            << "123  4567  8901";
        QTest::newRow("12") << "123456789012"
                            << "1234  5678  9012";
        QTest::newRow("14") << "12345678901234"
                            << "1234  5678  901234";
    }

    void formatMeetingCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(::formatMeetingCode(code, QStringLiteral("  ")), shown);
    }

    void findObjectInArray()
    {
        const QJsonArray array =
            QJsonDocument::fromJson(
                R"([{"name":"no value"}, "not an object", {"value":"1","name":"text one"},
                {"value":1,"name":"one"}, {"value":1,"name":"second one"}, {"value":0,"name":"zero"}])")
                .array();
        // Type counts as well as value: the string "1" is passed over, as are the item without the
        // member and the one that is no object. Of the two items with the number 1 the first is
        // returned.
        QCOMPARE(::findObjectInArray(array, "value", 1).value("name").toString(), QStringLiteral("one"));
        // A missing member is not 0.
        QCOMPARE(::findObjectInArray(array, "value", 0).value("name").toString(), QStringLiteral("zero"));
        // No match gives an empty object, which is also the answer for an empty array.
        QVERIFY(::findObjectInArray(array, "value", 7).isEmpty());
        QVERIFY(::findObjectInArray(QJsonArray(), "value", 1).isEmpty());
    }

    // Routing the file scheme to the catcher keeps a viewer from opening. Two of the four calls
    // name a known document; the others must return false and hand over no URL, so two URLs are
    // expected.
    void agreementDocuments()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "handle");
        QVERIFY(openAgreementDocument(QStringLiteral("SoftwareLicense")));
        QVERIFY(openAgreementDocument(QStringLiteral("PrivacyPolicy")));
        QVERIFY(!openAgreementDocument(QStringLiteral("Other")));
        QVERIFY(!openAgreementDocument(QString()));
        // Done ahead of the comparisons, because a failing one returns at once and would leave the
        // handler registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 2);
        const QString dir = QCoreApplication::applicationDirPath();
        QCOMPARE(catcher.urls.at(0).toLocalFile(), dir + QStringLiteral("/软件许可及服务协议.pdf"));
        QCOMPARE(catcher.urls.at(1).toLocalFile(), dir + QStringLiteral("/隐私政策.pdf"));
        for (const QUrl& url : catcher.urls) {
            QFile pdf(url.toLocalFile());
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(url.toLocalFile()));
            // A PDF starts with these five bytes, so an empty or wrong file under the right name
            // fails.
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }

    void translatorsFromProgramFolder()
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(app);
        // Read before anything is installed; the last comparison shows that the text was still
        // English then, so the Chinese one is due to installTranslators().
        const QString before = QCoreApplication::translate("QFileDialog", "Back");
        installTranslators(app);
        // The translators are looked for among the children of app, so installTranslators() has to
        // make app their parent.
        QVERIFY(!app->findChildren<QTranslator*>().isEmpty());
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Back"), QStringLiteral("后退"));
        QCOMPARE(before, QStringLiteral("Back"));
    }
};

// The generated .moc file has to be included below, because the Q_OBJECT classes are declared in
// this source file and not in a header.
QTEST_MAIN(TestBaseValues)
#include "tst_basevalues.moc"
