// The tester data over a temporary registry store and the workbench's instrument list.
#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Conversions.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "workbench/framework/MtiList.h"
#include "workbench/framework/MtiRecord.h"
#include "workbench/framework/TestSetup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Holds the value "LastMTI", the serial number that the next start makes current. The key below it
// holds one calibration value per tester, named by the serial number itself.
constexpr std::string_view plugInKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
constexpr std::string_view calibrationKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)\\MTI";

// Each test has a registry store of its own.
class TesterDataTest : public ::testing::Test {
protected:
    // The variable must name the temporary file before a test constructs its CVORNData, because
    // the constructor already reads the registry. The old setting is saved first so that TearDown
    // can put it back.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_savedStore = qgetenv("VELMO_REGISTRY");
        qputenv("VELMO_REGISTRY", storePath().toLocal8Bit());
    }
    void TearDown() override { qputenv("VELMO_REGISTRY", m_savedStore); }

    QString storePath() const { return m_folder.filePath(QStringLiteral("registry.sqlite3")); }
    // Opens the file anew on each call, so a check reads what reached the store and not what a
    // CVORNData object holds in memory.
    registry::RegistryStore store() const { return registry::RegistryStore(storePath().toStdString()); }

    std::optional<registry::Value> stored(std::string_view key, std::string_view name) const
    {
        return store().value(key, name);
    }

    QTemporaryDir m_folder;
    QByteArray m_savedStore;
};

TEST_F(TesterDataTest, FirstStartWithoutARememberedTesterHasOnlyTheType)
{
    CVORNData data;
    EXPECT_EQ(data.SerialNumber(), u"");
    EXPECT_EQ(data.MtiType(), u"VORN(IN)");
    EXPECT_EQ(data.FirmwareVersion(), u"");
    EXPECT_EQ(data.CalibValue(), 0);
}

TEST_F(TesterDataTest, StartMakesTheRememberedTesterCurrentWithItsCalibration)
{
    // Values have to be in the store before the object is made, since the remembered tester is
    // looked up during construction. The second serial number, with 70, shows that the calibration
    // is picked by name: SIM42 must give 25.
    store().setValue(plugInKey, "LastMTI", std::string("SIM42"));
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    store().setValue(calibrationKey, "OTHER", std::int32_t{70});

    CVORNData data;
    EXPECT_EQ(data.SerialNumber(), u"SIM42");
    EXPECT_EQ(data.CalibValue(), 25);
    EXPECT_EQ(data.MtiType(), u"VORN(IN)");
}

TEST_F(TesterDataTest, SelectSerialLoadsTheStoredValueAndRemembersTheSerialNumber)
{
    struct Case {
        const char* serial;
        std::optional<registry::Value> value;
        std::int32_t expected;
    };
    // A number stored as text is converted, so "40" gives 40. Text that is no number and a missing
    // value both give 0 instead of an error.
    const Case cases[] = {
        {"S-25", std::int32_t{25}, 25},
        {"S-negative", std::int32_t{-7}, -7},
        {"S-text", std::string("40"), 40},
        {"S-not-a-number", std::string("abc"), 0},
        {"S-none", std::nullopt, 0},
    };
    // "S-none" has no value and is skipped here, so selecting it later meets a serial number the
    // store does not know.
    for (const Case& c : cases)
        if (c.value) store().setValue(calibrationKey, c.serial, *c.value);

    CVORNData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        data.SelectSerial(automation::toUtf16(c.serial));
        EXPECT_EQ(data.SerialNumber(), automation::toUtf16(c.serial));
        EXPECT_EQ(data.CalibValue(), c.expected);
        // The serial number is remembered even when it has no usable calibration, as with
        // "S-none".
        EXPECT_EQ(stored(plugInKey, "LastMTI"), registry::Value(std::string(c.serial)));
    }
}

TEST_F(TesterDataTest, SelectingNoSerialNumberClearsTheCalibrationAndRemembersNothing)
{
    store().setValue(plugInKey, "LastMTI", std::string("SIM42"));
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    CVORNData data;

    // Construction has already made SIM42 current with 25, so the empty text and the 0 below come
    // from this call. LastMTI stays SIM42, which means that a later start would select that tester
    // again.
    data.SelectSerial(u"");

    EXPECT_EQ(data.SerialNumber(), u"");
    EXPECT_EQ(data.CalibValue(), 0);
    EXPECT_EQ(stored(plugInKey, "LastMTI"), registry::Value(std::string("SIM42")));
}

TEST_F(TesterDataTest, CalibValueIsStoredForTheCurrentSerialNumberAndReadByTheNextStart)
{
    {
        CVORNData data;
        data.SelectSerial(u"SIM42");
        // The setter writes under the serial number that is current at this moment, so the
        // selection has to come first. The first object is gone before the store is checked and
        // the second one made, which leaves the registry as the only way for 125 to get across.
        data.CalibValue(125);
        EXPECT_EQ(data.CalibValue(), 125);
    }
    EXPECT_EQ(stored(calibrationKey, "SIM42"), registry::Value(std::int32_t{125}));

    CVORNData restarted;
    EXPECT_EQ(restarted.SerialNumber(), u"SIM42");
    EXPECT_EQ(restarted.CalibValue(), 125);
}

TEST_F(TesterDataTest, CalibValueWithoutASerialNumberIsKeptButNotStored)
{
    CVORNData data;
    data.CalibValue(33);

    EXPECT_EQ(data.CalibValue(), 33);
    // The serial number is the value's name in this key; without one, 33 lives only in the object
    // and the key stays empty.
    EXPECT_TRUE(store().valueNames(calibrationKey).empty());
}

TEST_F(TesterDataTest, StoreTesterDataTakesTheIdentityOfTheRemoteReply)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    store().setValue(calibrationKey, "SIM43", std::int32_t{31});
    CVORNData data;

    // The items count by position: type, serial number, firmware version. The two after them leave
    // no trace in the data. The serial number also selects the calibration, so SIM42 brings 25 and
    // not the 31 of SIM43.
    const Variant reply[] = {Variant(u"VORN(IN)"), Variant(u"SIM42"), Variant(u"1.00"), Variant(u""), Variant(u"NO VALUE")};
    data.StoreTesterData(reply);
    EXPECT_EQ(data.SerialNumber(), u"SIM42");
    EXPECT_EQ(data.CalibValue(), 25);
    EXPECT_EQ(data.MtiType(), u"VORN(IN)");
    EXPECT_EQ(data.FirmwareVersion(), u"1.00");
    EXPECT_EQ(stored(plugInKey, "LastMTI"), registry::Value(std::string("SIM42")));

    // A tester that gives no serial number keeps the current one, and its calibration.
    const Variant anonymous[] = {Variant(u"VORN(X)"), Variant(u""), Variant(u"2.10")};
    // Only the serial number is kept when its item is empty; type and firmware version are
    // replaced by this reply's.
    data.StoreTesterData(anonymous);
    EXPECT_EQ(data.SerialNumber(), u"SIM42");
    EXPECT_EQ(data.CalibValue(), 25);
    EXPECT_EQ(data.MtiType(), u"VORN(X)");
    EXPECT_EQ(data.FirmwareVersion(), u"2.10");

    // Numbers are taken as their text; missing items as empty texts.
    const Variant numeric[] = {Variant(u"VORN(IN)"), Variant(std::int32_t{43})};
    // The reply ends after the second item, so the firmware version becomes empty instead of
    // staying at the "2.10" of the reply before.
    data.StoreTesterData(numeric);
    EXPECT_EQ(data.SerialNumber(), u"43");
    EXPECT_EQ(data.FirmwareVersion(), u"");
}

TEST_F(TesterDataTest, AReplyWithoutIdentityStoresNone)
{
    store().setValue(calibrationKey, "SIM42", std::int32_t{25});
    CVORNData data;
    data.SelectSerial(u"SIM42");

    // A bare "irem": every item is the session's no-value text.
    const Variant bare[] = {Variant(u"NO VALUE"), Variant(u"NO VALUE"), Variant(u"NO VALUE"), Variant(u""),
                            Variant(u"NO VALUE")};
    // The no-value text counts as empty: type and firmware version are cleared, while the serial
    // number falls under the rule for an empty one and stays SIM42 with its 25. Taken literally,
    // it would have become the current tester and been remembered in LastMTI.
    data.StoreTesterData(bare);
    EXPECT_EQ(data.SerialNumber(), u"SIM42");
    EXPECT_EQ(data.CalibValue(), 25);
    EXPECT_EQ(data.MtiType(), u"");
    EXPECT_EQ(data.FirmwareVersion(), u"");
    EXPECT_EQ(stored(plugInKey, "LastMTI"), registry::Value(std::string("SIM42")));
    EXPECT_FALSE(stored(calibrationKey, "NO VALUE"));

    // Only the exact text is no value.
    const Variant lower[] = {Variant(u"no value"), Variant(u"NO VALUE "), Variant(u"1.00")};
    // Lower case or a trailing space makes it an ordinary text, which is then accepted as a type
    // or a serial number.
    data.StoreTesterData(lower);
    EXPECT_EQ(data.SerialNumber(), u"NO VALUE ");
    EXPECT_EQ(data.MtiType(), u"no value");
}

TEST_F(TesterDataTest, RegistryFailuresAreIgnored)
{
    // A store file that is no database: every registry object fails to open it.
    {
        // The inner scope closes the file, so all 4096 bytes are on disk before the data object
        // tries to open it.
        QFile damaged(storePath());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    CVORNData data;
    EXPECT_EQ(data.SerialNumber(), u"");
    EXPECT_EQ(data.CalibValue(), 0);

    data.SelectSerial(u"SIM42");
    EXPECT_EQ(data.SerialNumber(), u"SIM42");
    EXPECT_EQ(data.CalibValue(), 0);
    // With no working store the object still serves as memory for the session: the selected serial
    // number and the new value are kept, and no failure reaches the caller.
    data.CalibValue(12);
    EXPECT_EQ(data.CalibValue(), 12);

    QFile damaged(storePath());
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    // Unchanged bytes show that a file which cannot be opened as a store is neither replaced nor
    // repaired.
    EXPECT_EQ(damaged.readAll(), QByteArray(4096, 'x'));
}

TEST_F(TesterDataTest, TesterDataIsOneSharedInstance)
{
    EXPECT_EQ(&TesterData(), &TesterData());
    EXPECT_FALSE(TesterData().MtiType().empty());
}

// The tester in a run's instrument list.
class RegisterInstrumentTest : public TesterDataTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it points the registry at this test's file, which the values
        // below and the data object then use.
        TesterDataTest::SetUp();
        store().setValue(calibrationKey, "SIM42", std::int32_t{25});
        store().setValue(calibrationKey, "SIM43", std::int32_t{-4});
        m_data.emplace();
        // Selecting loads the calibration of 25; the reply that follows adds type and firmware
        // version for the same serial number.
        m_data->SelectSerial(u"SIM42");
        const Variant reply[] = {Variant(u"VORN(IN)"), Variant(u"SIM42"), Variant(u"1.00")};
        m_data->StoreTesterData(reply);
    }

    // The pointer is borrowed from the list in m_setup, so it must not be used after that is gone.
    // An index past the end gives null.
    workbench::MtiRecord* record(std::size_t index) const
    {
        const auto& records = m_setup->instruments()->records();
        return index < records.size() ? query_class<workbench::MtiRecord>(records[index].get()).get() : nullptr;
    }

    // The two texts in parentheses tell a missing property set from a missing "calib" entry when a
    // comparison fails.
    static std::u16string calib(workbench::MtiRecord* record)
    {
        if (!record || !record->properties()) return u"(no properties)";
        const workbench::MtiProperty* property = record->properties()->find(u"calib");
        return property ? property->value() : u"(no calib)";
    }

    // Optional because a plain member would be constructed with the fixture, before SetUp has
    // redirected the registry.
    std::optional<CVORNData> m_data;
    ComPtr<workbench::TestSetup> m_setup = make<workbench::TestSetup>();
};

TEST_F(RegisterInstrumentTest, EntersTheTesterOnceWithItsIdentityAndCalibration)
{
    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 1);
    // The result is the number of the tester's record. A repeated call finds that record and
    // returns its number again, without adding a second record or a second "calib" property.
    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 1);

    ASSERT_EQ(m_setup->instruments()->records().size(), 1u);
    workbench::MtiRecord* entered = record(0);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->plugInId(), u"VORN(IN)");
    EXPECT_EQ(entered->id(), 1);
    EXPECT_EQ(entered->type(), u"VORN(IN)");
    EXPECT_EQ(entered->serialNumber(), u"SIM42");
    EXPECT_EQ(entered->firmwareVersion(), u"1.00");
    EXPECT_EQ(calib(entered), u"25");
    EXPECT_EQ(entered->properties()->count(), 1u);
}

TEST_F(RegisterInstrumentTest, UpdatesTheRecordOfTheSameTester)
{
    m_data->RegisterInstrument(m_setup.get());
    // Changes to the data reach the record only with the next registration, which overwrites 25
    // with 30 in place.
    m_data->CalibValue(30);
    m_data->FirmwareVersion(u"1.01");

    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 1);

    ASSERT_EQ(m_setup->instruments()->records().size(), 1u);
    EXPECT_EQ(calib(record(0)), u"30");
    EXPECT_EQ(record(0)->firmwareVersion(), u"1.01");
    EXPECT_EQ(record(0)->properties()->count(), 1u);
}

TEST_F(RegisterInstrumentTest, AnotherSerialNumberGetsTheNextNumber)
{
    m_data->RegisterInstrument(m_setup.get());
    // A new serial number makes a new record: SIM43 gets number 2 and its own -4, and the first
    // record keeps its 25.
    m_data->SelectSerial(u"SIM43");

    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 2);
    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 2);

    ASSERT_EQ(m_setup->instruments()->records().size(), 2u);
    EXPECT_EQ(record(1)->serialNumber(), u"SIM43");
    EXPECT_EQ(calib(record(1)), u"-4");
    EXPECT_EQ(calib(record(0)), u"25");
}

TEST_F(RegisterInstrumentTest, RecordsOfOtherPlugInsAreNotThisTester)
{
    ComPtr<workbench::MtiRecord> other = make<workbench::MtiRecord>();
    // Type, serial number and firmware version equal those of the tester under test; only the
    // plug-in id differs. A match on the serial number alone would return 1 and write a
    // calibration into this foreign record.
    ASSERT_EQ(other->Initialize(Bstr(u"OTHER(IN)").get(), 1), S_OK);
    ASSERT_EQ(other->SetData(Bstr(u"VORN(IN)").get(), Bstr(u"SIM42").get(), Bstr(u"1.00").get()), S_OK);
    ASSERT_EQ(m_setup->instruments()->Add(other.get()), S_OK);

    EXPECT_EQ(m_data->RegisterInstrument(m_setup.get()), 2);
    ASSERT_EQ(m_setup->instruments()->records().size(), 2u);
    EXPECT_EQ(record(1)->plugInId(), u"VORN(IN)");
    EXPECT_EQ(other->properties(), nullptr);
}

// A run setup that has no instrument list.
class SetupWithoutInstruments : public ComObject<SetupWithoutInstruments, ITestSetup> {
public:
    HRESULT STDMETHODCALLTYPE SetNextStep(LONG) override { return E_NOTIMPL; }
    // Gives a null list together with a chosen result, so both a failed call and a successful one
    // without a list can be played.
    HRESULT STDMETHODCALLTYPE get_Instruments(IMtiList** pVal) override
    {
        *pVal = nullptr;
        return m_result;
    }
    HRESULT STDMETHODCALLTYPE get_SelectedStandards(IStandardCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanRun(ITestElement*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ElementDone(ITestElement*) override { return E_NOTIMPL; }

    explicit SetupWithoutInstruments(HRESULT result) : m_result(result) {}

protected:
    ~SetupWithoutInstruments() override = default;

private:
    HRESULT m_result;
};

TEST_F(RegisterInstrumentTest, WithoutAnInstrumentListGivesZero)
{
    EXPECT_EQ(m_data->RegisterInstrument(nullptr), 0);
    // The temporary pointer lives to the end of the full expression, so the setup outlasts the
    // call. The S_OK case below shows that the list pointer counts too, not just the result code.
    EXPECT_EQ(m_data->RegisterInstrument(make<SetupWithoutInstruments>(E_NOTIMPL).get()), 0);
    EXPECT_EQ(m_data->RegisterInstrument(make<SetupWithoutInstruments>(S_OK).get()), 0);
}

} // namespace
