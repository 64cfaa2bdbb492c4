// controls_demo: tries the configuration controls on a shipped product,
// offline, as a new user would meet them on a device page.
//
//   controls_demo [--product NAME] [--subgroup "Group / Subgroup"] [--panel NAME]
//                 [--zoom PERCENT] [--language en|ch|ru] [--app-folder DIR]
//                 [--screenshot FILE] [--serial DEVICE [--baud RATE]]
//
// With --serial the device terminal runs on a protocol engine opened on that
// serial device (for example a pseudo-terminal of the scanner simulator).
//
// The catalogue and translations come from the build tree's application
// folder unless --app-folder names another. --screenshot saves a picture of
// the window once it is laid out, then exits.
#include "demo_window.h"

#include "core/translations.h"
#include "device/commu_types.h"
#include "device/protocol_parser.h"
#include "platform/folders.h"
#include "platform/serial.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tries the configuration controls on a shipped product."));
    parser.addHelpOption();
    const QCommandLineOption product("product", "Product to open.", "name", "Heron H50");
    const QCommandLineOption subgroup("subgroup", "Subgroup to show, as \"Group / Subgroup\".", "title");
    const QCommandLineOption panel("panel", "Panel to show.", "name");
    const QCommandLineOption zoom("zoom", "Zoom in percent.", "percent", "100");
    const QCommandLineOption language("language", "en, ch or ru.", "code", "en");
    const QCommandLineOption appFolder("app-folder", "Application folder with json/ and translations/.", "dir",
                                       QStringLiteral(TOLVANE_DEMO_APP_DIR));
    const QCommandLineOption screenshot("screenshot", "Save a picture of the window and exit.", "file");
    const QCommandLineOption serial("serial", "Serial device for the terminal (e.g. /dev/ttyUSB0).", "device");
    const QCommandLineOption baud("baud", "Baud rate of the serial device.", "rate", "115200");
    parser.addOptions({product, subgroup, panel, zoom, language, appFolder, screenshot, serial, baud});
    parser.process(app);

    platform::setApplicationFolderOverride(parser.value(appFolder));
    const QString code = parser.value(language);
    const int languageId = code == QLatin1String("ch") ? 1 : code == QLatin1String("ru") ? 3 : 2;
    yvSVC_loadTranslations(languageId);

    // The engine must outlive the window's terminal: declared first, it goes last.
    std::unique_ptr<yvSVC_protocolParser> engine;
    ControlsDemoWindow window;
    window.setLanguage(languageId);
    if (!window.openProduct(parser.value(product)))
        std::fprintf(stderr, "%s\n", qPrintable(window.statusText()));
    if (parser.isSet(panel))
        window.showPanel(parser.value(panel));
    if (parser.isSet(subgroup))
        window.showSubgroup(parser.value(subgroup));
    window.setZoom(parser.value(zoom).toFloat() / 100.0f);

    if (parser.isSet(serial)) {
        _commuPortInfo port;
        const QString name = platform::serialNameForDevice(parser.value(serial));
        if (name.isEmpty() ||
            !commuSetSerialPort(port, name.toLatin1(), parser.value(baud).toUInt(), 8, 0, 0)) {
            std::fprintf(stderr, "%s: not a serial device this program can name\n", qPrintable(parser.value(serial)));
            return 2;
        }
        engine.reset(new yvSVC_protocolParser(port));
        if (engine->yvSVC_openDevice() != 1) {
            std::fprintf(stderr, "%s: the device could not be opened\n", qPrintable(parser.value(serial)));
            return 2;
        }
        window.attachTerminal(engine.get());
    }
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Rows refit 20 ms after their last resize; give the layout time.
        QTimer::singleShot(300, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
