#include <gtest/gtest.h>

#include "core/plant/BrokerAddress.h"
#include "core/plant/PlantTopics.h"

TEST(BrokerAddress, UrlsAreReadOrRefusedWithTheirReason)
{
    const struct {
        const char *url;
        const char *error; // a piece of the reason, or nullptr when usable
        bool tls;
        const char *user;
        const char *host;
        int port;
        const char *root;
    } cases[] = {
        {"mqtt://broker/plant", nullptr, false, "", "broker", 1883, "plant"},
        {"mqtts://station-7@broker.plant.example:8884/plant/line1/", nullptr, true, "station-7", "broker.plant.example", 8884, "plant/line1"},
        {"mqtts://[fd00::5]/p", nullptr, true, "", "fd00::5", 8883, "p"},
        {"mqtt://u:secret@broker/plant", "never goes into the URL", false, "", "", 0, ""},
        {"mqtt://broker", "topic root", false, "", "", 0, ""},
        {"mqtt://broker:0/plant", "1 to 65535", false, "", "", 0, ""},
        {"mqtt://broker:/plant", "1 to 65535", false, "", "", 0, ""},
        {"mqtt://broker/plant/+", "letters, digits", false, "", "", 0, ""},
        {"mqtt://broker/a/b/c/d/e", "more than 4 levels", false, "", "", 0, ""},
        {"mqtt://[fd00::5/p", "brackets", false, "", "", 0, ""},
        {"http://broker/plant", "give mqtt://", false, "", "", 0, ""},
        {"mqtt://@broker/plant", "user name", false, "", "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const BrokerAddressParse parse = ParseBrokerAddress(QString::fromLatin1(c.url));
        if (c.error != nullptr) {
            EXPECT_TRUE(parse.error.contains(QLatin1String(c.error))) << parse.error.toStdString();
            continue;
        }
        ASSERT_TRUE(parse.error.isEmpty()) << parse.error.toStdString();
        EXPECT_EQ(parse.address.tls, c.tls);
        EXPECT_EQ(parse.address.user, QLatin1String(c.user));
        EXPECT_EQ(parse.address.host, QLatin1String(c.host));
        EXPECT_EQ(parse.address.port, c.port);
        EXPECT_EQ(parse.address.root, QLatin1String(c.root));
    }
}

TEST(PlantTopics, IdsStayOneLevelAndClientIdsFitAndStayApart)
{
    EXPECT_EQ(PlantIdOf(QStringLiteral("QN 52/00#4+17")), QStringLiteral("QN-52-00-4-17"));
    EXPECT_EQ(CameraTopic(QStringLiteral("plant"), QStringLiteral("a/b"), "telemetry"), QStringLiteral("plant/camera/a-b/telemetry"));
    EXPECT_EQ(DefaultStationId(QStringLiteral("line3-pc.plant.example"), QStringLiteral("/dev/serial/by-id/usb-FTDI_x-if00")),
              QStringLiteral("line3-pc-usb-FTDI_x-if00"));
    const QString a = ClientIdOf(QStringLiteral("station"), QStringLiteral("line3-pc-usb-FTDI_FT232R_A1"));
    const QString b = ClientIdOf(QStringLiteral("station"), QStringLiteral("line3-pc-usb-FTDI_FT232R_A2"));
    EXPECT_LE(a.size(), kMaxClientIdLength);
    EXPECT_NE(a, b) << "two adapters of one PC";
    EXPECT_EQ(a, ClientIdOf(QStringLiteral("station"), QStringLiteral("line3-pc-usb-FTDI_FT232R_A1")));
    EXPECT_NE(ClientIdOf(QStringLiteral("station"), QStringLiteral("l1")), ClientIdOf(QStringLiteral("watch"), QStringLiteral("l1")));
}
