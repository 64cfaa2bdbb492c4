// Values read back by the item's kind: device answers are parsed with the
// program's parsers, then decoded by what the item holds. The rows where the
// parsers alone give a wrong value are the reason for the decoder: a
// hexadecimal SELT written without "x", SELT texts, numbers above the signed
// range, STX/ETX answers that are not decimal, 0x7E strings with escapes.
#include "core/model/config_item.h"
#include "device/command_codes.h"
#include "device/reply_value.h"
#include "device/stx_reply.h"
#include "enginetest.h"

#include <QtTest>

using enginetest::frame;
using enginetest::stx;

// The decoder numbers kinds as the configuration items do.
static_assert(RADIO == 0 && SELT_TWO_CHAR == 1 && SELT_ONE_CHAR == 2 && EDIT_NUM == 3 && EDIT_CHAR == 4 &&
                  SELT == 5 && CUSTOMONE == 6,
              "item kinds");
static_assert(SELT_VALUE_NUMBER == 0 && SELT_VALUE_TEXT == 1 && SELT_VALUE_HEX == 2, "SELT value types");

namespace {

const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Parses a reply the way the engine does and decodes it; false when the
// parser gives no record or the decoder refuses it.
bool decode(int protocol, const QByteArray &command, const QByteArray &reply, int kind, int valueType,
            ItemReplyValue *out)
{
    switch (protocol) {
    case 1: {
        yvList *list = yvCmd_parseReply(u8(reply), reply.size());
        if (!list)
            return false;
        const bool ok = list->head && yvCmd_decodeTextValue(yvCmd_node(list->head), kind, valueType, out);
        yvCmd_freeList(&list);
        return ok;
    }
    case 2: {
        StxReply *r = yvCmd_parseStxReply(u8(command), command.size(), u8(reply), reply.size());
        const bool ok = yvCmd_decodeStxValue(r, kind, valueType, out);
        yvCmd_freeStxReply(r);
        return ok;
    }
    default: {
        BinaryReply *r = yvCmd_parseBinaryFrame(uint8_t(command[1]), u8(reply), reply.size());
        const bool ok = yvCmd_decodeBinaryValue(r, kind, valueType, out);
        yvCmd_freeBinaryReply(r);
        return ok;
    }
    }
}

QByteArray answer(const QByteArray &items)
{
    return "!{A|" + items + ";}";
}

QByteArray readAnswer(const QByteArray &code, const QByteArray &value, uint8_t status = 0)
{
    return frame(0x81, QByteArray(1, char(status)) + code + value);
}

} // namespace

class TestReplyValue : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void longStxValue_data();
    void longStxValue();
    void nullArguments();
};

void TestReplyValue::decode_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("bytes"); // compared unless null

    const QByteArray any;
    const QByteArray noBytes;
    // Text commands.
    QTest::newRow("text radio on") << 1 << any << answer("BEPENA1") << int(RADIO) << 0 << true << 1u
                                   << noBytes;
    QTest::newRow("text radio other number")
        << 1 << any << answer("BEPENA7") << int(RADIO) << 0 << true << 1u << noBytes;
    QTest::newRow("text radio off") << 1 << any << answer("BEPENA0") << int(RADIO) << 0 << true << 0u
                                    << noBytes;
    QTest::newRow("text number above the signed range")
        << 1 << any << answer("SCNDUR4000000000") << int(EDIT_NUM) << 0 << true << 4000000000u << noBytes;
    QTest::newRow("text number in hex bytes")
        << 1 << any << answer("SCNDURx0100") << int(EDIT_NUM) << 0 << true << 256u << noBytes;
    QTest::newRow("text selt number")
        << 1 << any << answer("SCNMOD2") << int(SELT) << 0 << true << 2u << noBytes;
    QTest::newRow("text selt hex as written")
        << 1 << any << answer("ILLLVLff") << int(SELT) << 2 << true << 255u << noBytes;
    QTest::newRow("text selt hex with decimal digits")
        << 1 << any << answer("ILLLVL10") << int(SELT) << 2 << true << 16u << noBytes;
    QTest::newRow("text selt hex in x form")
        << 1 << any << answer("ILLLVLx0100") << int(SELT) << 2 << true << 256u << noBytes;
    QTest::newRow("text selt hex as a string")
        << 1 << any << answer("ILLLVL=7f") << int(SELT) << 2 << true << 127u << noBytes;
    QTest::newRow("text selt text as written")
        << 1 << any << answer("BEPTONHIGH") << int(SELT) << 1 << true << 0u << QByteArray("HIGH");
    QTest::newRow("text selt text of digits")
        << 1 << any << answer("BEPTON012") << int(SELT) << 1 << true << 12u << QByteArray("012");
    QTest::newRow("text selt text as a string")
        << 1 << any << answer("BEPTON=LOW") << int(SELT) << 1 << true << 0u << QByteArray("LOW");
    QTest::newRow("text two chars") << 1 << any << answer("TRMCHRx0D0A") << int(SELT_TWO_CHAR) << 0 << true
                                    << 0x0D0Au << noBytes;
    QTest::newRow("text one char") << 1 << any << answer("TRMCHRx0D") << int(SELT_TWO_CHAR) << 0 << true
                                   << 0x0Du << noBytes;
    QTest::newRow("text two chars as a number")
        << 1 << any << answer("TRMCHR13") << int(SELT_TWO_CHAR) << 0 << true << 13u << noBytes;
    QTest::newRow("text string with escapes") << 1 << any << answer("PRFTXT=a\\3Bb\\5C\\01") << int(EDIT_CHAR)
                                              << 0 << true << 0u << QByteArray("a;b\\\x01");
    QTest::newRow("text quoted string")
        << 1 << any << answer("PRFTXT=\"x;y\"") << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("x;y");
    QTest::newRow("text setting text")
        << 1 << any << QByteArray("{YV:ILLLVLff}") << int(SELT) << 2 << true << 255u << noBytes;
    // A value that is not one of the item's kind is no value: read as a
    // number it would be 0 (or the digits before the letters).
    QTest::newRow("text number of letters")
        << 1 << any << QByteArray("{YV:PWRSLPabc}") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number with letters after it")
        << 1 << any << answer("PWRSLP905abc") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number beyond 32 bits")
        << 1 << any << answer("SCNDUR4294967296") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number of eleven digits")
        << 1 << any << answer("SCNDUR00000000905") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text negative number")
        << 1 << any << answer("SCNDUR-1") << int(EDIT_NUM) << 0 << true << 4294967295u << noBytes;
    QTest::newRow("text number in no hex bytes")
        << 1 << any << QByteArray("{YV:SCNDURx}") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number in five hex bytes")
        << 1 << any << answer("SCNDURx0100000000") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number as a string of letters")
        << 1 << any << answer("SCNDUR=abc") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text radio of letters")
        << 1 << any << answer("BEPENAon") << int(RADIO) << 0 << false << 0u << noBytes;
    QTest::newRow("text selt hex not hex")
        << 1 << any << answer("ILLLVLzz") << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("text selt number of letters")
        << 1 << any << answer("SCNMODtwo") << int(SELT) << 0 << false << 0u << noBytes;
    QTest::newRow("text two chars beyond 16 bits")
        << 1 << any << answer("TRMCHR70000") << int(SELT_TWO_CHAR) << 0 << false << 0u << noBytes;
    // The code alone, in either form, tells no value of a number or a
    // choice; a text is the empty text.
    QTest::newRow("text number, its code alone")
        << 1 << any << answer("PWRSLP") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text number, its code alone in braces")
        << 1 << any << QByteArray("{YV:PWRSLP}") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text radio, its code alone")
        << 1 << any << answer("BEPENA") << int(RADIO) << 0 << false << 0u << noBytes;
    QTest::newRow("text selt hex, its code alone")
        << 1 << any << QByteArray("{YV:ILLLVL}") << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("text two chars, its code alone")
        << 1 << any << answer("TRMCHR") << int(SELT_TWO_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("text number, '=' alone")
        << 1 << any << answer("PWRSLP=") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text string, its code alone")
        << 1 << any << answer("PRFTXT") << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("");
    // A custom value of no characters: no keys and no rules (either would
    // be taken as empty ones), but the OCR template that is not there.
    QTest::newRow("text custom keys, its code alone")
        << 1 << any << answer("CSKEYS") << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("text rules, its code alone in braces")
        << 1 << any << QByteArray("{YV:DTEDIT}") << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("text rules, '=' alone")
        << 1 << any << answer("DTEDIT=") << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("text OCR template, its code alone")
        << 1 << any << answer("OCRTPL") << int(CUSTOMTWO) << 0 << true << 0u << QByteArray("");
    // (Their number is what the bytes' last four give, unused.)
    QTest::newRow("text custom keys in hexadecimal")
        << 1 << any << answer("CSKEYSx010104020105030000040106") << int(CUSTOMFOUR) << 0 << true << 0x40106u
        << QByteArray::fromHex("010104020105030000040106");
    // Value characters malformed for their form tell no value: hexadecimal
    // with a character that is no digit or an odd count of digits, an escape
    // of the "{YV:" form that spells no byte, a "!{A|" escape of a digit and
    // a character that is none. Taken as they decode they would be zeros.
    QTest::newRow("text number in x of no hex digits")
        << 1 << any << answer("PWRSLPxZZ") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("text selt hex in x of no hex digits")
        << 1 << any << answer("ILLLVLxZZ") << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("text string in x of an odd count of digits")
        << 1 << any << answer("PRFTXTx414") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("text custom keys in x of no hex digits")
        << 1 << any << answer("CSKEYSx" + QByteArray(24, 'Z')) << int(CUSTOMFOUR) << 0 << false << 0u
        << noBytes;
    QTest::newRow("yv string with an escape of no hex digits")
        << 1 << any << QByteArray("{YV:PRFTXT=a\\ZZb}") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("yv string with an escaped brace")
        << 1 << any << QByteArray("{YV:PRFTXT=a\\{b}") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("yv selt text with an escape of no hex digits")
        << 1 << any << QByteArray("{YV:BTCHAR=\\ZZ}") << int(SELT) << 1 << false << 0u << noBytes;
    QTest::newRow("text string with an escape of a digit and a letter")
        << 1 << any << answer("PRFTXT=a\\4Zb") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("text quoted string with an escape of a digit and a letter")
        << 1 << any << answer("PRFTXT=\"a;\\4Z\"") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    // The legal forms decode as before: in an answer a backslash before a
    // character that is no digit stands for it; "{YV:" keeps a character
    // after a backslash at the end; hexadecimal pairs of either case.
    QTest::newRow("text string, a backslash before a letter")
        << 1 << any << answer("PRFTXT=a\\Zb\\\"c") << int(EDIT_CHAR) << 0 << true << 0u
        << QByteArray("aZb\"c");
    QTest::newRow("text custom keys, backslashes before letters")
        << 1 << any << answer("CSKEYS=" + QByteArray("\\ZZ").repeated(2)) << int(CUSTOMFOUR) << 0 << true
        << 0u << QByteArray("ZZZZ");
    QTest::newRow("yv string with hex escapes and a character at the end")
        << 1 << any << QByteArray("{YV:PRFTXT=a\\41\\0d\\Z}") << int(EDIT_CHAR) << 0 << true << 0u
        << QByteArray("aA\rZ");
    QTest::newRow("yv number in X of mixed case")
        << 1 << any << QByteArray("{YV:PWRSLPXaB}") << int(EDIT_NUM) << 0 << true << 0xABu << noBytes;
    QTest::newRow("text acknowledgement")
        << 1 << any << answer("BEPENA!") << int(RADIO) << 0 << false << 0u << noBytes;
    QTest::newRow("text query") << 1 << any << QByteArray("{YV:BEPENA?}") << int(RADIO) << 0 << false << 0u
                                << noBytes;

    // STX/ETX query answers: the value as written after the code.
    const QByteArray ack(1, '\x06');
    QTest::newRow("stx selt hex") << 2 << stx("31C2A?") << stx("31C2A7f" + ack) << int(SELT) << 2 << true
                                  << 127u << noBytes;
    QTest::newRow("stx answer after '!'")
        << 2 << stx("31C2A?") << "!" + stx("31C2A7f" + ack) << int(SELT) << 2 << true << 127u << noBytes;
    QTest::newRow("stx selt text") << 2 << stx("20D2A?") << stx("20D2ADE" + ack) << int(SELT) << 1 << true
                                   << 0u << QByteArray("DE");
    QTest::newRow("stx number") << 2 << stx("30C2A?") << stx("30C2A65000" + ack) << int(EDIT_NUM) << 0 << true
                                << 65000u << noBytes;
    QTest::newRow("stx radio") << 2 << stx("31A2A?") << stx("31A2A0" + ack) << int(RADIO) << 0 << true << 0u
                               << noBytes;
    QTest::newRow("stx long text character") << 2 << stx("2582A?") << stx("2582A066" + ack) << int(EDIT_CHAR)
                                             << 0 << true << 66u << QByteArray("066");
    // An acknowledgement without value characters tells no value (not 0).
    QTest::newRow("stx query, bare acknowledgement")
        << 2 << stx("40B2A?") << stx(ack) << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("stx query, its code alone acknowledged")
        << 2 << stx("40B2A?") << stx("40B2A" + ack) << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("stx selt text, its code alone acknowledged")
        << 2 << stx("20D2A?") << stx("20D2A" + ack) << int(SELT) << 1 << false << 0u << noBytes;
    QTest::newRow("stx radio, bare acknowledgement")
        << 2 << stx("31A2A?") << stx(ack) << int(RADIO) << 0 << false << 0u << noBytes;
    // A text acknowledged without characters is the empty text.
    QTest::newRow("stx text, its code alone acknowledged")
        << 2 << stx("40C2A?") << stx("40C2A" + ack) << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("");
    // No keys and no rules either; the OCR template that is not there.
    QTest::newRow("stx rules, its code alone acknowledged")
        << 2 << stx("3E12A?") << stx("3E12A" + ack) << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("stx rules, bare acknowledgement")
        << 2 << stx("3E12A?") << stx(ack) << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("stx custom keys, its code alone acknowledged")
        << 2 << stx("CSKYA?") << stx("CSKYA" + ack) << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("stx OCR template, its code alone acknowledged")
        << 2 << stx("39E2A?") << stx("39E2A" + ack) << int(CUSTOMTWO) << 0 << true << 0u << QByteArray("");
    QTest::newRow("stx rules") << 2 << stx("3E12A?") << stx("3E12A^3^39999920|0|0|0" + ack) << int(CUSTOMONE)
                               << 0 << true << 0u << QByteArray("^3^39999920|0|0|0");
    // A number of no digits of its form is no value; a text keeps its
    // characters as they stand, an "x" in front included.
    QTest::newRow("stx number in x of no hex digits")
        << 2 << stx("30C2A?") << stx("30C2AxZZ" + ack) << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("stx selt hex of no hex digits")
        << 2 << stx("31C2A?") << stx("31C2AxZZ" + ack) << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("stx selt hex with letters after its digits")
        << 2 << stx("31C2A?") << stx("31C2A7fZZ" + ack) << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("stx radio of letters")
        << 2 << stx("31A2A?") << stx("31A2AxZZ" + ack) << int(RADIO) << 0 << false << 0u << noBytes;
    QTest::newRow("stx selt hex in x form")
        << 2 << stx("31C2A?") << stx("31C2Ax7f" + ack) << int(SELT) << 2 << true << 127u << noBytes;
    QTest::newRow("stx text of x and letters") << 2 << stx("40C2A?") << stx("40C2AxZZ" + ack)
                                               << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("xZZ");
    QTest::newRow("stx refused") << 2 << stx("31C2A?") << stx("31C2A7f") << int(SELT) << 2 << false << 0u
                                 << noBytes;
    QTest::newRow("stx write acknowledged")
        << 2 << stx("31C2A7f") << stx("31C2A7f" + ack) << int(SELT) << 2 << false << 0u << noBytes;
    // A raw command is answered by its own text: the record's text is all
    // of the answer.
    QTest::newRow("stx command text") << 2 << stx("^3^3999912") << stx("^3^3999912abc,d" + ack) << int(CUSTOMTWO)
                                      << 0 << true << 0u << QByteArray("^3^3999912abc,d");

    // 0x7E frames: numbers in decimal for every SELT type, strings escaped.
    const QByteArray read = enginetest::readFrame("RFBF");
    QTest::newRow("frame radio") << 4 << read << readAnswer("RFBF", "1") << int(RADIO) << 0 << true << 1u
                                 << noBytes;
    QTest::newRow("frame largest number") << 4 << read << readAnswer("APOT", "4294967295") << int(EDIT_NUM)
                                          << 0 << true << 4294967295u << noBytes;
    QTest::newRow("frame selt hex type in decimal")
        << 4 << read << readAnswer("RFCH", "200") << int(SELT) << 2 << true << 200u << noBytes;
    QTest::newRow("frame string with escapes")
        << 4 << read << readAnswer("PRFX", "=a\\\\b\\01~") << int(EDIT_CHAR) << 0 << true << 0u
        << QByteArray("a\\b\x01~");
    QTest::newRow("frame selt text") << 4 << read << readAnswer("BTCH", "=ON") << int(SELT) << 1 << true << 0u
                                     << QByteArray("ON");
    QTest::newRow("frame two chars in hex")
        << 4 << read << readAnswer("TRMC", "X0D0A") << int(SELT_TWO_CHAR) << 0 << true << 0x0D0Au << noBytes;
    // A read acknowledged without value characters (the code alone, no
    // digit, a mark with nothing after it) tells no value of a number or a
    // choice (not 0); a text is the empty text.
    QTest::newRow("frame number, its code alone acknowledged")
        << 4 << read << readAnswer("APOT", "") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame number, no digit")
        << 4 << read << readAnswer("APOT", "  ") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame number, '=' alone")
        << 4 << read << readAnswer("APOT", "=") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame number, 'x' alone")
        << 4 << read << readAnswer("APOT", "x") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame radio, its code alone acknowledged")
        << 4 << read << readAnswer("RFBF", "") << int(RADIO) << 0 << false << 0u << noBytes;
    QTest::newRow("frame selt hex type, its code alone acknowledged")
        << 4 << read << readAnswer("RFCH", "") << int(SELT) << 2 << false << 0u << noBytes;
    QTest::newRow("frame selt text, '=' alone")
        << 4 << read << readAnswer("BTCH", "=") << int(SELT) << 1 << false << 0u << noBytes;
    QTest::newRow("frame two chars, 'X' alone")
        << 4 << read << readAnswer("TRMC", "X") << int(SELT_TWO_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame number 0") << 4 << read << readAnswer("APOT", "0") << int(EDIT_NUM) << 0 << true
                                    << 0u << QByteArray("0");
    QTest::newRow("frame text, its code alone acknowledged")
        << 4 << read << readAnswer("PRFX", "") << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("");
    QTest::newRow("frame text, '=' alone")
        << 4 << read << readAnswer("PRFX", "=") << int(EDIT_CHAR) << 0 << true << 0u << QByteArray("");
    // Custom keys acknowledged without a value are no keys: four empty keys
    // taken from it would go out over the unit's at the next key edit.
    const QByteArray keys = QByteArray::fromHex("010104020105030000040106");
    const QByteArray readKeys = enginetest::readFrame("CSKY");
    QTest::newRow("frame custom keys, its code alone acknowledged")
        << 4 << readKeys << readAnswer("CSKY", "") << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame custom keys, '=' alone")
        << 4 << readKeys << readAnswer("CSKY", "=") << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame custom keys, 'x' alone")
        << 4 << readKeys << readAnswer("CSKY", "x") << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame custom keys, escaped")
        << 4 << readKeys << readAnswer("CSKY", "=\\01\\01\\04\\02\\01\\05\\03\\00\\00\\04\\01\\06")
        << int(CUSTOMFOUR) << 0 << true << 0u << keys;
    QTest::newRow("frame custom keys in hexadecimal")
        << 4 << readKeys << readAnswer("CSKY", "x" + keys.toHex()) << int(CUSTOMFOUR) << 0 << true << 0x40106u
        << keys;
    // Hexadecimal of a character that is no digit or of an odd count of
    // digits, an escape of other than a backslash or two hexadecimal digits:
    // no value, not the zeros they would decode to.
    QTest::newRow("frame number in x of no hex digits")
        << 4 << read << readAnswer("APOT", "xZZ") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame number in x of an odd count of digits")
        << 4 << read << readAnswer("APOT", "x123") << int(EDIT_NUM) << 0 << false << 0u << noBytes;
    QTest::newRow("frame two chars in X of a digit and a letter")
        << 4 << read << readAnswer("TRMC", "X0DZA") << int(SELT_TWO_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame custom keys in x of no hex digits")
        << 4 << readKeys << readAnswer("CSKY", "x" + QByteArray(24, 'Z')) << int(CUSTOMFOUR) << 0 << false
        << 0u << noBytes;
    QTest::newRow("frame custom keys in escapes of no hex digits")
        << 4 << readKeys << readAnswer("CSKY", "=" + QByteArray("\\ZZ").repeated(12)) << int(CUSTOMFOUR) << 0
        << false << 0u << noBytes;
    QTest::newRow("frame custom keys, one escape of no hex digits")
        << 4 << readKeys << readAnswer("CSKY", "=\\01\\01\\04\\02\\01\\05\\03\\00\\00\\04\\01\\0G")
        << int(CUSTOMFOUR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame text with an escape of no hex digits")
        << 4 << read << readAnswer("PRFX", "=a\\ZZb") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame text with an escape cut short")
        << 4 << read << readAnswer("PRFX", "=ab\\4") << int(EDIT_CHAR) << 0 << false << 0u << noBytes;
    QTest::newRow("frame OCR template with an escape of no hex digits")
        << 4 << read << readAnswer("OCRT", "=\\ZZ") << int(CUSTOMTWO) << 0 << false << 0u << noBytes;
    QTest::newRow("frame rules in x of no hex digits")
        << 4 << read << readAnswer("DTED", "xZZ") << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("frame custom keys in X of mixed case")
        << 4 << readKeys << readAnswer("CSKY", "X0101040201050300000401aB") << int(CUSTOMFOUR) << 0 << true
        << 0x401ABu << QByteArray::fromHex("0101040201050300000401ab");
    QTest::newRow("frame text, a doubled backslash before digits")
        << 4 << read << readAnswer("PRFX", "=\\\\41\\5c") << int(EDIT_CHAR) << 0 << true << 0u
        << QByteArray("\\41\\");
    QTest::newRow("frame rules, its code alone acknowledged")
        << 4 << read << readAnswer("DTED", "") << int(CUSTOMONE) << 0 << false << 0u << noBytes;
    QTest::newRow("frame OCR template, its code alone acknowledged")
        << 4 << read << readAnswer("OCRT", "") << int(CUSTOMTWO) << 0 << true << 0u << QByteArray("");
    QTest::newRow("frame refused") << 4 << read << readAnswer("RFBF", "1", 1) << int(RADIO) << 0 << false
                                   << 0u << noBytes;
    QTest::newRow("frame write answer")
        << 4 << enginetest::writeFrame("RFBF", "1") << frame(0x82, QByteArray(1, '\0') + "RFBF") << int(RADIO)
        << 0 << false << 0u << noBytes;
}

void TestReplyValue::decode()
{
    QFETCH(int, protocol);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, kind);
    QFETCH(int, valueType);
    QFETCH(bool, ok);
    QFETCH(uint, number);
    QFETCH(QByteArray, bytes);

    ItemReplyValue value;
    value.number = 0xDEAD;
    QCOMPARE(::decode(protocol, command, reply, kind, valueType, &value), ok);
    if (!ok) {
        QCOMPARE(value.number, 0xDEADu); // left unchanged
        return;
    }
    QCOMPARE(value.number, number);
    if (!bytes.isNull())
        QCOMPARE(value.bytes, bytes);
}

void TestReplyValue::longStxValue_data()
{
    // A query answer's value around what the reply record keeps (511
    // characters, as many as its text holds): the rules item answers its
    // four rules in one value.
    QTest::addColumn<int>("length");
    QTest::newRow("127") << 127;
    QTest::newRow("128") << 128;
    QTest::newRow("four rules at their longest") << 353;
    QTest::newRow("511") << 511;
    QTest::newRow("512") << 512;
    QTest::newRow("4000") << 4000;
}

void TestReplyValue::longStxValue()
{
    QFETCH(int, length);
    QByteArray value;
    for (int i = 0; value.size() < length; ++i)
        value += char('a' + i % 26);
    const QByteArray ack(1, '\x06');
    ItemReplyValue out;
    QVERIFY(::decode(2, stx("3E12A?"), stx("3E12A" + value + ack), CUSTOMONE, 0, &out));
    QCOMPARE(out.bytes, value.left(511));
    QCOMPARE(out.cut, length > 511);
}

void TestReplyValue::nullArguments()
{
    ItemReplyValue value;
    QVERIFY(!yvCmd_decodeTextValue(nullptr, RADIO, 0, &value));
    QVERIFY(!yvCmd_decodeStxValue(nullptr, RADIO, 0, &value));
    QVERIFY(!yvCmd_decodeBinaryValue(nullptr, RADIO, 0, &value));
    BinaryReply r{};
    r.ok = 1;
    r.frameKind = 3;
    r.valueKind = 1;
    QVERIFY(!yvCmd_decodeBinaryValue(&r, RADIO, 0, nullptr));
}

QTEST_GUILESS_MAIN(TestReplyValue)
#include "test_reply_value.moc"
