/*
 * Turns a PDF that is written to it in pieces into one encrypted with AES-256 and passes it on to
 * the target as it goes. Incoming bytes gather in pending_; a state machine takes header, objects,
 * cross-reference table, trailer and startxref in this order, and an object goes out only once it
 * is complete. Strings and streams are encrypted under one file key, stream lengths are corrected,
 * and the output offsets collected on the way give a new table. The caller writes the document
 * from start to end, then calls finish to learn whether its end was reached.
 */
#include "reports/PdfEncryptingDevice.h"

#include <QByteArrayView>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// --- The standard security handler, revision 6 (AES-256) -------------------

class PdfCryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Salts, IVs, the file key and the document's ID come from here. RAND_bytes reports a failure only
// through its result, and a buffer it did not fill must not pass for random, hence the exception.
QByteArray pdfRandomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw PdfCryptoError("Es stehen keine Zufallszahlen zur Verfügung.");
    return bytes;
}

// The length differs between the methods: 32 bytes for SHA-256, 48 for SHA-384, 64 for SHA-512.
// Only the part of the buffer that was filled is returned.
QByteArray pdfDigest(const EVP_MD* method, const QByteArray& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, method, nullptr) != 1)
        throw PdfCryptoError("Der Hashwert konnte nicht berechnet werden.");
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

// One OpenSSL cipher context, set up anew for every piece it encrypts.
class PdfCipher {
public:
    PdfCipher() : context_(EVP_CIPHER_CTX_new()) {
        if (!context_)
            throw PdfCryptoError("Die Verschlüsselung konnte nicht vorbereitet werden.");
    }
    ~PdfCipher() { EVP_CIPHER_CTX_free(context_); }
    // The destructor frees the context, so a copy would free the same one a second time.
    PdfCipher(const PdfCipher&) = delete;
    PdfCipher& operator=(const PdfCipher&) = delete;

    // `iv` is empty for a mode without one; `pad` adds PKCS#7 padding.
    QByteArray encrypt(const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray& iv,
                       QByteArrayView data, bool pad) {
        const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
        const auto* ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
        // Padding adds up to one block: 20 bytes become 32, and 16 become 32 as well, because a
        // full block is added when nothing is missing. Without padding the data must fill whole
        // blocks, otherwise EVP_EncryptFinal_ex fails and this throws.
        QByteArray out(data.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
        auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
        int written = 0;
        int last = 0;
        // The padding is set after the context has been set up, and on every call, since the same
        // context serves padded and unpadded pieces by turns.
        if (EVP_EncryptInit_ex(context_, cipher, nullptr, keyBytes, ivBytes) != 1 ||
            EVP_CIPHER_CTX_set_padding(context_, pad ? 1 : 0) != 1 ||
            EVP_EncryptUpdate(context_, outBytes, &written,
                              reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) != 1 ||
            EVP_EncryptFinal_ex(context_, outBytes + written, &last) != 1)
            throw PdfCryptoError("Die Daten konnten nicht verschlüsselt werden.");
        out.resize(written + last);
        return out;
    }

private:
    EVP_CIPHER_CTX* context_;
};

// The hash that makes trying passwords slow: SHA-256, -384 and -512 in turn,
// chosen by AES-encrypted rounds, at least 64 of them.
QByteArray pdfPasswordHash(PdfCipher& aes, const QByteArray& password, const QByteArray& salt,
                           const QByteArray& userKey) {
    static const EVP_MD* const kNext[] = {EVP_sha256(), EVP_sha384(), EVP_sha512()};
    QByteArray key = pdfDigest(EVP_sha256(), password + salt + userKey);
    QByteArray round;
    // From round 64 on, the last byte of the round decides: after 64 rounds a value above 32 asks
    // for another one, after 65 a value above 33. A byte is at most 255, so the loop ends after
    // 287 rounds at the latest. At the start round is empty, but back() is not called then,
    // because done < 64 is tested first.
    for (int done = 0; done < 64 || uchar(round.back()) > done - 32; ++done) {
        // The current hash has at least 32 bytes: the first 16 are the key, the next 16 the IV.
        // Repeating the input 64 times makes its length a multiple of 16 whatever the length of
        // the password, so it needs no padding.
        round = aes.encrypt(EVP_aes_128_cbc(), key.left(16), key.mid(16, 16),
                            QByteArray(password + key + userKey).repeated(64), false);
        // The next hash is chosen by the first 16 bytes, read as one big number, modulo 3. As 256
        // leaves the remainder 1 when divided by 3, the sum of the bytes has the same remainder:
        // the bytes 1 and 2 form 258, and both 258 and 3 give 0.
        int sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += uchar(round[i]);
        key = pdfDigest(kNext[sum % 3], round);
    }
    // The last hash may have 48 or 64 bytes, but an AES-256 key takes 32.
    return key.left(32);
}

// What the owner password guards: printing, also in full quality, and
// reading out for accessibility stay allowed; changing the document, copying
// from it, annotating, filling in forms and assembling pages do not.
qint32 pdfPermissions() {
    // A set bit allows something, and bits not named here stay set. The named ones add up to 1339,
    // so the inverted value, read as a signed number, is -1340; /P shows it in this form.
    constexpr quint32 modify = 1u << 3, copy = 1u << 4, annotate = 1u << 5, fillIn = 1u << 8,
                      assemble = 1u << 10, reservedLow = 3u;
    return qint32(~(modify | copy | annotate | fillIn | assemble | reservedLow));
}

// Encrypted bytes may contain parentheses, backslashes and line ends, which a literal string would
// have to escape; hexadecimal digits avoid this.
QByteArray pdfHex(const QByteArray& bytes) {
    return '<' + bytes.toHex() + '>';
}

// The document's key and its encryption dictionary.
struct PdfSecurity {
    // 32 random bytes that encrypt the strings and streams; the passwords only give access to
    // them.
    QByteArray fileKey;
    QByteArray dictionary;
};

// Builds what a reader needs to get at the random file key. The key is stored twice, encrypted
// under a hash of the user password (/UE) and under a hash of the owner password (/OE). /U and /O
// begin with another hash of the same password under a different salt, by which a reader checks
// the password, followed by the two salts.
PdfSecurity pdfSecurity(PdfCipher& aes, const QString& ownerPassword) {
    const QByteArray zeroIv(16, '\0');
    const QByteArray user; // empty: the document opens without a password
    // Revision 6 uses at most 127 bytes of the UTF-8 form; a longer password counts only up to
    // there.
    const QByteArray owner = ownerPassword.toUtf8().left(127);
    PdfSecurity security{pdfRandomBytes(32), {}};

    const QByteArray userValidationSalt = pdfRandomBytes(8), userKeySalt = pdfRandomBytes(8);
    // A hash of 32 bytes and two salts of 8 give 48 bytes. This value must be finished before the
    // owner's part begins, because both owner hashes take it in.
    const QByteArray u =
        pdfPasswordHash(aes, user, userValidationSalt, {}) + userValidationSalt + userKeySalt;
    // The file key fills two AES blocks exactly, so it is encrypted without padding and /UE stays
    // at 32 bytes.
    const QByteArray ue = aes.encrypt(EVP_aes_256_cbc(), pdfPasswordHash(aes, user, userKeySalt, {}), zeroIv,
                                      security.fileKey, false);

    const QByteArray ownerValidationSalt = pdfRandomBytes(8), ownerKeySalt = pdfRandomBytes(8);
    const QByteArray o =
        pdfPasswordHash(aes, owner, ownerValidationSalt, u) + ownerValidationSalt + ownerKeySalt;
    const QByteArray oe = aes.encrypt(EVP_aes_256_cbc(), pdfPasswordHash(aes, owner, ownerKeySalt, u), zeroIv,
                                      security.fileKey, false);

    const qint32 permissions = pdfPermissions();
    // Bytes 0 to 3 carry the permissions, lowest byte first: -1340 is 0xFFFFFAC4 and gives C4 FA
    // FF FF. Bytes 4 to 7 stay FF, and 12 to 15 are random. As the block is encrypted with the
    // file key, a reader can notice when /P was changed afterwards.
    QByteArray perms(16, '\xff');
    for (int i = 0; i < 4; ++i)
        perms[i] = char((quint32(permissions) >> (8 * i)) & 0xff);
    perms.replace(8, 4, "Tadb"); // T: the metadata is encrypted too
    perms.replace(12, 4, pdfRandomBytes(4));
    const QByteArray encryptedPerms = aes.encrypt(EVP_aes_256_ecb(), security.fileKey, {}, perms, false);

    security.dictionary = "<< /Filter /Standard /V 5 /R 6 /Length 256 /CF << /StdCF << /AuthEvent /DocOpen "
                          "/CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF /P " +
                          QByteArray::number(permissions) + " /O " + pdfHex(o) + " /U " + pdfHex(u) +
                          " /OE " + pdfHex(oe) + " /UE " + pdfHex(ue) + " /Perms " + pdfHex(encryptedPerms) +
                          " >>";
    return security;
}

// The derivation above is slow on purpose (it makes guessing passwords
// slow), some 3 ms. With no user password anyone who opens a file can read
// its key, so a key of its own per file protects nothing more: the files of
// one owner password share one derivation, and a run of 10,000 invoices does
// not pay it 10,000 times. The IVs stay random per string and stream.
PdfSecurity pdfSharedSecurity(PdfCipher& aes, const QString& ownerPassword) {
    static std::mutex guard;
    static QString derivedFor;
    static std::optional<PdfSecurity> derived;
    // The lock covers the test, the derivation and the copy that is returned, so two threads
    // neither mix up their passwords nor read a value while it changes. A document in progress
    // works on its own copy.
    const std::lock_guard<std::mutex> lock(guard);
    if (!derived || derivedFor != ownerPassword) {
        // If the derivation throws, neither variable has been touched, and the earlier password
        // and its values still belong together.
        derived = pdfSecurity(aes, ownerPassword);
        derivedFor = ownerPassword;
    }
    return *derived;
}

// --- PDF syntax ---------------------------------------------------------------

enum class PdfScan { Done, NeedMore, Bad };

// A run of regular characters becomes a Number or a Keyword by its characters alone; "obj", "true"
// and "R" are all keywords and get their meaning from the place where they are read.
enum class PdfTokenKind {
    Name,
    Number,
    Keyword,
    LiteralString,
    HexString,
    DictOpen,
    DictClose,
    ArrayOpen,
    ArrayClose,
    Other
};

// Holds offsets into the lexer's buffer, not the bytes, so it is valid only until bytes are
// removed from the front of that buffer. `end` lies one past the last byte.
struct PdfToken {
    PdfTokenKind kind = PdfTokenKind::Other;
    qsizetype begin = 0;
    qsizetype end = 0;
    int depth = 0; // nesting of dictionaries and arrays; a top dictionary's keys are at 1
};

bool isPdfWhite(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// A delimiter ends the token before it even without white space: in "/Type/Page" the second slash
// ends the first name.
bool isPdfDelimiter(char c) {
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

// One sign may lead, but a digit must follow: "-1" passes, "-" and "1.0" do not.
bool isPdfInteger(QByteArrayView text) {
    if (text.startsWith('+') || text.startsWith('-'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads tokens of a buffer that may still be incomplete: NeedMore whenever
// the buffer ends inside a token or where a token could still go on.
class PdfLexer {
public:
    PdfLexer(const QByteArray& buffer, qsizetype at) : buffer_(buffer), at_(at) {}

    qsizetype at() const { return at_; }
    void moveTo(qsizetype at) { at_ = at; }

    // With Done, at_ stands on the first byte of a token. A comment whose line end is not there
    // yet leaves at_ on its percent sign, so that it is read again as a whole when more has
    // arrived.
    PdfScan skipWhiteAndComments() {
        while (at_ < buffer_.size()) {
            const char c = buffer_[at_];
            if (isPdfWhite(c)) {
                ++at_;
            } else if (c == '%') {
                const qsizetype eol = lineEnd(at_);
                if (eol < 0)
                    return PdfScan::NeedMore;
                at_ = eol;
            } else {
                return PdfScan::Done;
            }
        }
        return PdfScan::NeedMore;
    }

    // An opening token and its closing token carry the same depth, that of their surroundings: in
    // "<< /A [1] >>" the outer brackets have 0, the name and the square brackets 1, the number 2.
    // pdfTopEntries and the trailer's loop find the end of a value by this.
    PdfScan next(PdfToken& token) {
        if (const PdfScan skipped = skipWhiteAndComments(); skipped != PdfScan::Done)
            return skipped;
        token.begin = at_;
        token.depth = depth_;
        const char c = buffer_[at_];
        qsizetype end = -1;
        switch (c) {
        case '(':
            token.kind = PdfTokenKind::LiteralString;
            end = literalEnd(at_);
            break;
        case '<':
            // A single "<" at the end of the buffer could open a dictionary or a hexadecimal
            // string; the next byte decides.
            if (at_ + 1 >= buffer_.size())
                return PdfScan::NeedMore;
            if (buffer_[at_ + 1] == '<') {
                token.kind = PdfTokenKind::DictOpen;
                end = at_ + 2;
                ++depth_;
            } else {
                token.kind = PdfTokenKind::HexString;
                end = buffer_.indexOf('>', at_);
                if (end >= 0)
                    ++end;
            }
            break;
        case '>':
            if (at_ + 1 >= buffer_.size())
                return PdfScan::NeedMore;
            if (buffer_[at_ + 1] != '>')
                return PdfScan::Bad;
            token.kind = PdfTokenKind::DictClose;
            end = at_ + 2;
            token.depth = --depth_;
            break;
        case '[':
            token.kind = PdfTokenKind::ArrayOpen;
            end = at_ + 1;
            ++depth_;
            break;
        case ']':
            token.kind = PdfTokenKind::ArrayClose;
            end = at_ + 1;
            token.depth = --depth_;
            break;
        case '{':
        case '}':
            token.kind = PdfTokenKind::Other;
            end = at_ + 1;
            break;
        case ')':
            return PdfScan::Bad;
        default:
            // The slash is a delimiter itself, so the search for a name's end begins one byte
            // later; otherwise the name would end where it starts.
            end = regularEnd(c == '/' ? at_ + 1 : at_);
            if (end >= 0)
                token.kind = c == '/' ? PdfTokenKind::Name
                             : isPdfNumber(QByteArrayView(buffer_).sliced(at_, end - at_))
                                 ? PdfTokenKind::Number
                                 : PdfTokenKind::Keyword;
            break;
        }
        if (end < 0)
            return PdfScan::NeedMore;
        // A closing bracket that was never opened takes the depth below zero.
        if (depth_ < 0)
            return PdfScan::Bad;
        token.end = at_ = end;
        return PdfScan::Done;
    }

    QByteArrayView text(const PdfToken& token) const {
        return QByteArrayView(buffer_).sliced(token.begin, token.end - token.begin);
    }

private:
    // A digit is required, so a lone sign or point counts as a keyword.
    static bool isPdfNumber(QByteArrayView text) {
        bool digit = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9')
                digit = true;
            else if (!(c == '.' || ((c == '+' || c == '-') && i == 0)))
                return false;
        }
        return digit;
    }

    qsizetype lineEnd(qsizetype from) const {
        for (qsizetype i = from; i < buffer_.size(); ++i)
            if (buffer_[i] == '\n' || buffer_[i] == '\r')
                return i;
        return -1;
    }

    // A regular token may go on as long as the buffer does.
    qsizetype regularEnd(qsizetype from) const {
        for (qsizetype i = from; i < buffer_.size(); ++i)
            if (isPdfWhite(buffer_[i]) || isPdfDelimiter(buffer_[i]))
                return i;
        return -1;
    }

    // Counts parentheses, since balanced ones need no backslash inside a string: "(a(b)c)" ends at
    // the second closing one. The byte after a backslash is skipped, so an escaped parenthesis
    // changes no count.
    qsizetype literalEnd(qsizetype from) const {
        int open = 0;
        for (qsizetype i = from; i < buffer_.size(); ++i) {
            const char c = buffer_[i];
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++open;
            else if (c == ')' && --open == 0)
                return i + 1;
        }
        return -1;
    }

    // Only a reference: the buffer has to outlive the lexer and must keep its bytes in place while
    // tokens are in use.
    const QByteArray& buffer_;
    qsizetype at_;
    int depth_ = 0;
};

// The bytes a literal string "(...)" stands for.
QByteArray pdfLiteralBytes(QByteArrayView token) {
    QByteArray bytes;
    bytes.reserve(token.size());
    // The index of the closing parenthesis; the loop starts at 1 and so leaves out the opening
    // one.
    const qsizetype end = token.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const char c = token[i];
        if (c == '\r') {
            bytes += '\n'; // an end of line in a string is a line feed, whatever its form
            if (i + 1 < end && token[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // literalEnd skips the byte after a backslash, so the closing parenthesis never directly
        // follows one that escapes it, and the byte read here still belongs to the string.
        const char escaped = token[++i];
        switch (escaped) {
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case '\r': // a backslash at the end of a line continues the string
            if (i + 1 < end && token[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default:
            if (escaped >= '0' && escaped <= '7') {
                // One to three octal digits form a byte: "\101" is 65, and "\0053" is the byte 5
                // followed by the character 3. Three digits can reach 511, of which the low eight
                // bits count.
                int value = escaped - '0';
                for (int digits = 1; digits < 3 && i + 1 < end && token[i + 1] >= '0' && token[i + 1] <= '7';
                     ++digits)
                    value = value * 8 + (token[++i] - '0');
                bytes += char(value & 0xff);
            } else {
                bytes += escaped; // also ( ) and the backslash itself
            }
        }
    }
    return bytes;
}

// The bytes a hexadecimal string "<...>" stands for; nullopt when it holds
// something else than digits and white space.
std::optional<QByteArray> pdfHexBytes(QByteArrayView token) {
    QByteArray bytes;
    // The first digit of a pair, or -1 while none is waiting. White space may also split a pair:
    // "<48 6 5 6>" gives the bytes 48, 65 and, from the single last digit, 60.
    int high = -1;
    for (char c : token.sliced(1, token.size() - 2)) {
        if (isPdfWhite(c))
            continue;
        const int value = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes += char(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0)
        bytes += char(high * 16); // an odd last digit stands for its high half
    return bytes;
}

// One entry of a dictionary at the top of an object: its key and the tokens
// of its value, [first, last].
struct PdfEntry {
    // Includes the slash and points into the lexer's buffer.
    QByteArrayView key;
    size_t first = 0;
    size_t last = 0;
};

// The entries of the dictionary the tokens begin with (keys at depth 1); a
// reference "n g R" is one value.
std::vector<PdfEntry> pdfTopEntries(const PdfLexer& lexer, const std::vector<PdfToken>& tokens) {
    std::vector<PdfEntry> entries;
    if (tokens.empty() || tokens.front().kind != PdfTokenKind::DictOpen)
        return entries;
    // In "<< /A [1 2] /B 3 0 R >>", counted from 0, the value of /A is the tokens 2 to 5 and that
    // of /B the tokens 7 to 9. Moving i to the last token of a value lets the loop step on to the
    // next key. The closing token has depth 0 and ends it.
    for (size_t i = 1; i + 1 < tokens.size() && tokens[i].depth == 1; ++i) {
        if (tokens[i].kind != PdfTokenKind::Name)
            break;
        PdfEntry entry{lexer.text(tokens[i]), i + 1, i + 1};
        if (tokens[entry.first].kind == PdfTokenKind::DictOpen ||
            tokens[entry.first].kind == PdfTokenKind::ArrayOpen) {
            entry.last = entry.first + 1; // up to its closing token, back at depth 1
            while (entry.last + 1 < tokens.size() && tokens[entry.last].depth > 1)
                ++entry.last;
        } else if (entry.first + 2 < tokens.size() && tokens[entry.first].kind == PdfTokenKind::Number &&
                   tokens[entry.first + 1].kind == PdfTokenKind::Number &&
                   lexer.text(tokens[entry.first + 2]) == "R") {
            entry.last = entry.first + 2;
        }
        entries.push_back(entry);
        i = entry.last;
    }
    return entries;
}

// Of several equal keys the first one counts. The pointer leads into `entries` and is valid only
// as long as that vector.
const PdfEntry* pdfFindEntry(const std::vector<PdfEntry>& entries, QByteArrayView key) {
    for (const PdfEntry& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

} // namespace

// --- The rewriter -------------------------------------------------------------

class PdfEncryptingDevice::Rewriter {
public:
    // A failed derivation is kept as a failure of this object instead of leaving the constructor,
    // so the caller meets it at the first write.
    Rewriter(QIODevice& target, const QString& ownerPassword) : target_(target) {
        try {
            security_ = pdfSharedSecurity(cipher_, ownerPassword);
        } catch (const PdfCryptoError& e) {
            fail(QString::fromUtf8(e.what()));
        }
    }

    // True means that the bytes were taken, not that they have reached the target: an unfinished
    // object waits in pending_ for the next call.
    bool add(const char* data, qint64 size) {
        if (state_ == State::Failed)
            return false;
        pending_.append(data, qsizetype(size));
        try {
            process();
        } catch (const PdfCryptoError& e) {
            fail(QString::fromUtf8(e.what()));
        }
        return state_ != State::Failed;
    }

    // A document that breaks off is noticed only here, since add cannot tell a pause between two
    // pieces from the end.
    bool finished() {
        if (state_ != State::Failed && state_ != State::Done)
            fail(QStringLiteral("Das Dokument endet vor seinem Schluss."));
        return state_ == State::Done;
    }

    QString failure() const { return failure_; }

private:
    // The states follow the order of the parts in the document. Done still takes in white space
    // and comments.
    enum class State { Header, Body, CrossReference, AfterTrailer, Done, Failed };

    void fail(const QString& why) {
        // Errors that follow from the first one must not replace its message.
        if (state_ == State::Failed)
            return;
        state_ = State::Failed;
        failure_ = QStringLiteral("Die PDF-Datei konnte nicht verschlüsselt werden: %1").arg(why);
    }

    // `at` counts from the start of pending_; adding the bytes removed earlier gives the position
    // in the input.
    void failAt(qsizetype at) {
        fail(QStringLiteral("unerwarteter Inhalt bei Byte %1.").arg(consumedBefore_ + at));
    }

    void put(QByteArrayView bytes) {
        if (state_ == State::Failed)
            return;
        // A short write is a failure too: written_ supplies the offsets of the new table, and
        // missing bytes would make the later ones wrong.
        if (target_.write(bytes.data(), bytes.size()) != bytes.size()) {
            fail(target_.errorString());
            return;
        }
        written_ += bytes.size();
    }

    // Repeats processNext until more bytes are needed. Tokens and views refer to places in
    // pending_, so the finished bytes are removed only after the loop, in one go, which also
    // spares moving the rest for every object.
    void process() {
        qsizetype at = 0;
        while (state_ != State::Failed) {
            const qsizetype before = at;
            const PdfScan step = processNext(at);
            if (step == PdfScan::Bad)
                failAt(before);
            // A step that consumed nothing ends the loop as well, since repeating it could go on
            // for ever.
            if (step != PdfScan::Done || at == before)
                break;
        }
        pending_.remove(0, at);
        consumedBefore_ += at;
        // The saved search position is an index into pending_ and has to move back with the
        // remaining bytes.
        searchedUpTo_ = qMax<qsizetype>(0, searchedUpTo_ - at);
    }

    PdfScan processNext(qsizetype& at) {
        switch (state_) {
        case State::Header:
            return processHeader(at);
        case State::Body:
            return processBody(at);
        case State::CrossReference:
            return skipCrossReference(at);
        case State::AfterTrailer:
            return processStartXref(at);
        case State::Done:
            return processTail(at);
        case State::Failed:
            break;
        }
        return PdfScan::Bad;
    }

    // "%PDF-1.x": AES-256 needs 1.7 (with the extension named in the
    // catalog); a binary marker line after it is kept.
    PdfScan processHeader(qsizetype& at) {
        // One byte beyond the first line must be there to see whether a marker line follows.
        const qsizetype eol = pending_.indexOf('\n');
        if (eol < 0 || eol + 1 >= pending_.size())
            return PdfScan::NeedMore;
        if (!pending_.startsWith("%PDF-"))
            return PdfScan::Bad;
        qsizetype markerEnd = eol;
        if (pending_[eol + 1] == '%' && (markerEnd = pending_.indexOf('\n', eol + 1)) < 0)
            return PdfScan::NeedMore;
        // A version 2.x is kept and needs no extension entry in the catalog; others, such as 1.4,
        // become 1.7.
        const QByteArray version = pending_.mid(5, eol - 5).trimmed();
        pdf2_ = version.startsWith("2.");
        put(pdf2_ ? QByteArray("%PDF-" + version + '\n') : QByteArray("%PDF-1.7\n"));
        // Without a marker line markerEnd equals eol, and nothing is copied.
        put(QByteArrayView(pending_).sliced(eol + 1, markerEnd - eol));
        at = markerEnd + 1;
        state_ = State::Body;
        return PdfScan::Done;
    }

    PdfScan processBody(qsizetype& at) {
        PdfLexer lexer(pending_, at);
        PdfToken first;
        if (const PdfScan scan = lexer.next(first); scan != PdfScan::Done)
            return scan;
        const QByteArrayView word = lexer.text(first);
        if (word == "xref") {
            at = lexer.at();
            state_ = State::CrossReference;
            return PdfScan::Done;
        }
        if (first.kind != PdfTokenKind::Number || !isPdfInteger(word))
            return PdfScan::Bad;
        PdfToken generation, keyword;
        for (PdfToken* token : {&generation, &keyword})
            if (const PdfScan scan = lexer.next(*token); scan != PdfScan::Done)
                return scan;
        if (!isPdfInteger(lexer.text(generation)) || lexer.text(keyword) != "obj")
            return PdfScan::Bad;
        const int number = word.toInt();
        const int gen = lexer.text(generation).toInt();
        // toInt gives 0 for text too large for an int, so such a number is refused along with
        // object 0, which belongs to the list of free entries.
        if (number <= 0 || gen < 0 || gen > 65535)
            return PdfScan::Bad;
        return processObject(number, gen, first.begin, lexer, at);
    }

    PdfScan processObject(int number, int generation, qsizetype begin, PdfLexer& lexer, qsizetype& at) {
        std::vector<PdfToken> tokens;
        PdfToken token;
        // While a part is missing, NeedMore leaves `at` and the output untouched: nothing is
        // written before the whole object has been read, and the next call starts again at its
        // number.
        while (true) {
            if (const PdfScan scan = lexer.next(token); scan != PdfScan::Done)
                return scan;
            // Outside brackets "endobj" closes the object, while "stream" announces data that must
            // not be read as tokens.
            if (token.kind == PdfTokenKind::Keyword && token.depth == 0) {
                const QByteArrayView word = lexer.text(token);
                if (word == "endobj")
                    break;
                if (word == "stream")
                    return processStreamObject(number, generation, begin, lexer, tokens, token, at);
                if (word != "true" && word != "false" && word != "null" && word != "R")
                    return PdfScan::Bad;
            }
            tokens.push_back(token);
        }
        // written_ is now the place where the object's first byte will go, so this has to come
        // before the first put.
        recordOffset(number, generation);
        if (tokens.size() == 1 && tokens.front().kind == PdfTokenKind::Number) {
            const qint64 value = lexer.text(tokens.front()).toLongLong();
            // A stream passed on earlier named this object as its length. Of 1000 bytes, padding
            // makes 1008 and the IV 1024, so "8 0 obj 1000 endobj" goes out with 1024 and
            // otherwise as it came.
            if (const auto replaced = newLengths_.find(number); replaced != newLengths_.end()) {
                put(QByteArrayView(pending_).sliced(begin, tokens.front().begin - begin));
                put(QByteArray::number(replaced->second));
                put(QByteArrayView(pending_).sliced(tokens.front().end, token.end - tokens.front().end));
                put("\n");
                newLengths_.erase(replaced);
                at = token.end;
                return PdfScan::Done;
            }
            // The object itself goes out unchanged, since a later stream gets its new length as a
            // number in its own dictionary.
            integers_[number] = value;
        }
        put(QByteArray(rewritten(lexer, begin, tokens, token.end, {}) + '\n'));
        at = token.end;
        return PdfScan::Done;
    }

    PdfScan processStreamObject(int number, int generation, qsizetype begin, PdfLexer& lexer,
                                const std::vector<PdfToken>& tokens, const PdfToken& keyword, qsizetype& at) {
        qsizetype dataBegin = keyword.end;
        if (dataBegin >= pending_.size())
            return PdfScan::NeedMore;
        // A carriage return at the end of the buffer may still be followed by a line feed. Going
        // on too early would count that line feed as the first byte of the data.
        if (pending_[dataBegin] == '\r') {
            if (dataBegin + 1 >= pending_.size())
                return PdfScan::NeedMore;
            dataBegin += pending_[dataBegin + 1] == '\n' ? 2 : 1;
        } else if (pending_[dataBegin] == '\n') {
            ++dataBegin;
        } else {
            return PdfScan::Bad;
        }

        const std::vector<PdfEntry> entries = pdfTopEntries(lexer, tokens);
        const PdfEntry* length = pdfFindEntry(entries, "/Length");
        if (!length)
            return PdfScan::Bad;
        qint64 dataLength = -1;
        int laterLengthObject = 0; // its value is replaced by the encrypted length when it comes
        // A value of one token is the length itself. Otherwise it is a reference such as "8 0 R",
        // whose object was either read before or stands behind the data.
        if (length->first == length->last) {
            if (!isPdfInteger(lexer.text(tokens[length->first])))
                return PdfScan::Bad;
            dataLength = lexer.text(tokens[length->first]).toLongLong();
        } else {
            const int lengthObject = lexer.text(tokens[length->first]).toInt();
            if (const auto known = integers_.find(lengthObject); known != integers_.end())
                dataLength = known->second;
            else if (const PdfScan found = findLengthWrittenAfter(lengthObject, dataBegin, dataLength);
                     found != PdfScan::Done)
                return found;
            else
                laterLengthObject = lengthObject;
        }
        if (dataLength < 0)
            return PdfScan::Bad;

        const qsizetype dataEnd = dataBegin + qsizetype(dataLength);
        qsizetype end = 0;
        // The length is accepted only if "endstream" and "endobj" follow right behind the data.
        // This also waits until all of the data has arrived.
        if (const PdfScan closed = findStreamEnd(dataEnd, end); closed != PdfScan::Done)
            return closed;

        // Encrypting comes after the checks that can still ask for more bytes, so it is done once
        // per stream and not once per write.
        const QByteArray encrypted = encrypt(QByteArrayView(pending_).sliced(dataBegin, dataEnd - dataBegin));
        recordOffset(number, generation);
        // The dictionary gets the new length as a number even where it held a reference.
        put(rewritten(lexer, begin, tokens, keyword.begin, {length, QByteArray::number(encrypted.size())}));
        put("stream\n");
        put(encrypted);
        put("\nendstream\nendobj\n");
        // The separate length object is still to come and is corrected in processObject, so that
        // it agrees with the dictionary.
        if (laterLengthObject > 0)
            newLengths_[laterLengthObject] = encrypted.size();
        // The saved position belonged to the data of this stream; the next search begins at its
        // own data.
        searchedUpTo_ = 0;
        at = end;
        return PdfScan::Done;
    }

    // After a stream's data: an end of line, "endstream", "endobj".
    PdfScan findStreamEnd(qsizetype dataEnd, qsizetype& end) {
        if (dataEnd > pending_.size())
            return PdfScan::NeedMore;
        // The lexer skips white space, so the end of line before "endstream" may have any form or
        // be absent.
        PdfLexer lexer(pending_, dataEnd);
        for (const char* expected : {"endstream", "endobj"}) {
            PdfToken token;
            if (const PdfScan scan = lexer.next(token); scan != PdfScan::Done)
                return scan;
            if (lexer.text(token) != expected)
                return PdfScan::Bad;
        }
        end = lexer.at();
        return PdfScan::Done;
    }

    // A stream whose length is an object written after it (as QPdfWriter
    // does): its data ends at an "endstream" that is followed by that object,
    // holding exactly the length up to there. Data that merely contains the
    // word never matches both.
    PdfScan findLengthWrittenAfter(int lengthObject, qsizetype dataBegin, qint64& dataLength) {
        static const QByteArray kEnd("endstream");
        // Goes on where the last call stopped; otherwise a long stream that arrives in small
        // pieces would be searched from its beginning at every write.
        qsizetype from = qMax(dataBegin, searchedUpTo_);
        while (true) {
            const qsizetype candidate = pending_.indexOf(kEnd, from);
            if (candidate < 0) {
                // The end of the buffer may cut the word in two, so the last nine bytes are looked
                // at again.
                searchedUpTo_ = qMax(dataBegin, pending_.size() - kEnd.size());
                return PdfScan::NeedMore;
            }
            qint64 stated = -1;
            const PdfScan scan = lengthObjectAfter(candidate + kEnd.size(), lengthObject, stated);
            if (scan == PdfScan::NeedMore) {
                // This place may still prove to be the end, so the next call tries it first.
                searchedUpTo_ = candidate;
                return scan;
            }
            if (scan == PdfScan::Done) {
                // The end of line before "endstream" does not belong to the length. With data from
                // 100, a stated length of 500 and "\r\n" before the word at 602, the distances are
                // 502, 501 and 500; the third matches, and the two bytes skipped are a line end.
                for (qsizetype endOfLine : {0, 1, 2}) {
                    const qsizetype length = candidate - endOfLine - dataBegin;
                    const QByteArrayView between =
                        QByteArrayView(pending_).sliced(dataBegin + length, endOfLine);
                    if (length == stated &&
                        (between.isEmpty() || between == "\n" || between == "\r" || between == "\r\n")) {
                        dataLength = stated;
                        return PdfScan::Done;
                    }
                }
            }
            from = candidate + 1;
        }
    }

    // "endobj  n g obj  <integer>  endobj" at `at`, n being lengthObject.
    PdfScan lengthObjectAfter(qsizetype at, int lengthObject, qint64& value) {
        // Checked byte by byte first: binary data after a false match must not
        // be read as the start of a long string.
        static const QByteArray kEndObj("endobj");
        qsizetype word = at;
        while (word < pending_.size() && isPdfWhite(pending_[word]))
            ++word;
        // The buffer may end within the word: "endo" asks for more bytes, while "endx" is refused
        // at once.
        const QByteArrayView seen =
            QByteArrayView(pending_).sliced(word, qMin(pending_.size() - word, kEndObj.size()));
        if (!kEndObj.startsWith(seen))
            return PdfScan::Bad;
        if (seen.size() < kEndObj.size())
            return PdfScan::NeedMore;
        PdfLexer lexer(pending_, at);
        PdfToken tokens[6];
        // The last token is complete only when a byte follows it, so the decision waits for the
        // byte behind the second "endobj".
        for (PdfToken& token : tokens)
            if (const PdfScan scan = lexer.next(token); scan != PdfScan::Done)
                return scan;
        const auto text = [&](int i) { return lexer.text(tokens[i]); };
        if (text(0) != "endobj" || !isPdfInteger(text(1)) || text(1).toInt() != lengthObject ||
            !isPdfInteger(text(2)) || text(3) != "obj" || !isPdfInteger(text(4)) || text(5) != "endobj")
            return PdfScan::Bad;
        value = text(4).toLongLong();
        return PdfScan::Done;
    }

    // Without an entry nothing is replaced. The entry belongs to the caller's vector, and its
    // indices fit because both sides work on the same tokens.
    struct Replacement {
        const PdfEntry* entry = nullptr;
        QByteArray value;
    };

    // The object's bytes from `begin` to `end`, its strings encrypted, an
    // entry's value replaced, and the catalog naming the AES-256 extension.
    QByteArray rewritten(const PdfLexer& lexer, qsizetype begin, const std::vector<PdfToken>& tokens,
                         qsizetype end, const Replacement& replacement) {
        QByteArray out;
        out.reserve(end - begin + 64);
        // Everything before `copied` is already in the output or was replaced. What lies between
        // strings is taken over byte by byte, so the layout of the object stays.
        qsizetype copied = begin;
        const auto copyUpTo = [&](qsizetype to) {
            out += QByteArrayView(pending_).sliced(copied, to - copied);
            copied = to;
        };
        const std::vector<PdfEntry> entries = pdfTopEntries(lexer, tokens);
        const PdfEntry* type = pdfFindEntry(entries, "/Type");
        if (!pdf2_ && type && lexer.text(tokens[type->first]) == "/Catalog" &&
            !pdfFindEntry(entries, "/Extensions")) {
            copyUpTo(tokens.front().end);
            out += "\n/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>";
        }
        for (size_t i = 0; i < tokens.size(); ++i) {
            const PdfToken& token = tokens[i];
            if (replacement.entry && i == replacement.entry->first) {
                copyUpTo(token.begin);
                out += replacement.value;
                // Steps over the whole old value, for "8 0 R" all three tokens, so that no part of
                // it follows the new number.
                copied = tokens[replacement.entry->last].end;
                i = replacement.entry->last;
                continue;
            }
            if (token.kind != PdfTokenKind::LiteralString && token.kind != PdfTokenKind::HexString)
                continue;
            const QByteArrayView text = lexer.text(token);
            // Encryption applies to the bytes a string stands for, not to its notation: "(\101)"
            // is encrypted as the single byte 65.
            std::optional<QByteArray> plain =
                token.kind == PdfTokenKind::LiteralString ? pdfLiteralBytes(text) : pdfHexBytes(text);
            if (!plain)
                throw PdfCryptoError("Eine Zeichenkette ist nicht lesbar.");
            copyUpTo(token.begin);
            out += pdfHex(encrypt(*plain));
            copied = token.end;
        }
        copyUpTo(end);
        return out;
    }

    // AES-256 in CBC mode under a fresh random IV, which goes first.
    QByteArray encrypt(QByteArrayView plain) {
        // The result is longer than the input: 20 bytes give 48, of which 16 are the IV and 32 the
        // padded data. Empty input still gives 32.
        const QByteArray iv = pdfRandomBytes(16);
        return iv + cipher_.encrypt(EVP_aes_256_cbc(), security_.fileKey, iv, plain, true);
    }

    void recordOffset(int number, int generation) {
        // The index is the object number, so the size is the highest number plus one. Numbers that
        // do not occur keep the offset -1 and become free entries.
        if (size_t(number) >= offsets_.size())
            offsets_.resize(size_t(number) + 1, {-1, 0});
        offsets_[size_t(number)] = {written_, generation};
    }

    // The writer's own table points at the unencrypted offsets; a new one is
    // written with the trailer.
    PdfScan skipCrossReference(qsizetype& at) {
        // Nothing of the old table is needed, so its characters are dropped as they come: `at`
        // moves on even when the result is NeedMore.
        while (at < pending_.size()) {
            const char c = pending_[at];
            if (isPdfWhite(c) || (c >= '0' && c <= '9') || c == 'n' || c == 'f') {
                ++at;
                continue;
            }
            return processTrailer(at);
        }
        return PdfScan::NeedMore;
    }

    PdfScan processTrailer(qsizetype& at) {
        PdfLexer lexer(pending_, at);
        PdfToken keyword;
        if (const PdfScan scan = lexer.next(keyword); scan != PdfScan::Done)
            return scan;
        if (lexer.text(keyword) != "trailer")
            return PdfScan::Bad;
        std::vector<PdfToken> tokens;
        PdfToken token;
        // The opening brackets have depth 0 themselves, so the test for the first token keeps the
        // loop going; the next token at depth 0 is the closing one.
        do {
            if (const PdfScan scan = lexer.next(token); scan != PdfScan::Done)
                return scan;
            tokens.push_back(token);
        } while (token.depth > 0 || tokens.size() == 1);
        if (tokens.front().kind != PdfTokenKind::DictOpen || token.kind != PdfTokenKind::DictClose)
            return PdfScan::Bad;

        const std::vector<PdfEntry> entries = pdfTopEntries(lexer, tokens);
        // The encryption dictionary gets the first unused number. With objects 1 to 12 and /Size
        // 13 it is 13, and the new /Size becomes 14; had the document stated 20, it would be 20,
        // with 13 to 19 as free entries.
        int size = int(offsets_.size());
        QByteArray kept;
        for (const PdfEntry& entry : entries) {
            if (entry.key == "/Prev" || entry.key == "/XRefStm" || entry.key == "/Encrypt")
                return PdfScan::Bad; // an update of an earlier document, or one already encrypted
            if (entry.key == "/Size") {
                size = qMax(size, lexer.text(tokens[entry.first]).toInt());
                continue;
            }
            if (entry.key == "/ID")
                continue;
            // The token before the value is the key, so both are copied together.
            kept += QByteArrayView(pending_).sliced(tokens[entry.first - 1].begin,
                                                    tokens[entry.last].end - tokens[entry.first - 1].begin);
            kept += '\n';
        }
        writeEncryptionAndCrossReference(size, kept);
        at = lexer.at();
        state_ = State::AfterTrailer;
        return PdfScan::Done;
    }

    // The order matters: the encryption object comes first so that the table can list it, and the
    // table's start is noted before the table is written. The dictionary goes to put directly,
    // without its strings being encrypted, because a reader needs them to get the key in the first
    // place.
    void writeEncryptionAndCrossReference(int encryptObject, const QByteArray& keptEntries) {
        recordOffset(encryptObject, 0);
        put(QByteArray(QByteArray::number(encryptObject) + " 0 obj\n" + security_.dictionary + "\nendobj\n"));
        xrefOffset_ = written_;
        const int size = int(offsets_.size());
        QByteArray table = "xref\n0 " + QByteArray::number(size) + '\n';
        table.reserve(table.size() + 20 * size);
        char line[32];
        for (int i = 0; i < size; ++i) {
            const auto [offset, generation] = offsets_[size_t(i)];
            // An entry has to be 20 bytes long, as readers compute its place: ten digits, a space,
            // five digits, a space, a letter, and a space with a line feed as the end.
            if (offset < 0)
                std::snprintf(line, sizeof line, "0000000000 65535 f \n");
            else
                std::snprintf(line, sizeof line, "%010lld %05d n \n", static_cast<long long>(offset),
                              generation);
            table += line;
        }
        put(table);
        // An encrypted document needs an /ID. Its two halves are equal as long as the file has not
        // been updated.
        const QByteArray id = pdfHex(pdfRandomBytes(16));
        put(QByteArray("trailer\n<<\n/Size " + QByteArray::number(size) + '\n' + keptEntries + "/Encrypt " +
                       QByteArray::number(encryptObject) + " 0 R\n/ID [" + id + ' ' + id + "]\n>>\n"));
    }

    PdfScan processStartXref(qsizetype& at) {
        PdfLexer lexer(pending_, at);
        PdfToken keyword, offset;
        for (PdfToken* token : {&keyword, &offset})
            if (const PdfScan scan = lexer.next(*token); scan != PdfScan::Done)
                return scan;
        if (lexer.text(keyword) != "startxref" || !isPdfInteger(lexer.text(offset)))
            return PdfScan::Bad;
        // The offset that was read applied to the unencrypted document and is replaced by the
        // place of the new table.
        put(QByteArray("startxref\n" + QByteArray::number(xrefOffset_) + "\n%%EOF\n"));
        at = lexer.at();
        // The put above may have failed, and Done would then report a complete file.
        if (state_ != State::Failed)
            state_ = State::Done;
        return PdfScan::Done;
    }

    // After the end only white space and comments ("%%EOF") may follow; an
    // unfinished comment stays pending.
    PdfScan processTail(qsizetype& at) {
        PdfLexer lexer(pending_, at);
        // Done from the lexer means that another token begins here. A last "%%EOF" without a line
        // end may stay in pending_, since finished looks only at the state.
        if (lexer.skipWhiteAndComments() == PdfScan::Done)
            return PdfScan::Bad;
        at = lexer.at();
        return PdfScan::NeedMore;
    }

    QIODevice& target_;
    PdfCipher cipher_;
    PdfSecurity security_;
    State state_ = State::Header;
    QString failure_;
    bool pdf2_ = false;
    QByteArray pending_;        // written, not yet passed on: at most the object being written
    qint64 consumedBefore_ = 0; // bytes of the input before pending_
    qint64 written_ = 0;        // bytes passed to the target
    qint64 xrefOffset_ = 0;
    qsizetype searchedUpTo_ = 0; // where the search for a stream's end goes on
    std::vector<std::pair<qint64, int>>
        offsets_; // per object: where it starts in the output, and its generation
    std::unordered_map<int, qint64>
        integers_; // objects that hold only a number: possibly a later stream's length
    std::unordered_map<int, qint64>
        newLengths_; // length objects still to come, and the encrypted lengths they get
};

// The target is held by reference and has to outlive this device.
PdfEncryptingDevice::PdfEncryptingDevice(QIODevice& target, const QString& ownerPassword)
    : rewriter_(std::make_unique<Rewriter>(target, ownerPassword)) {}

// Deleting the Rewriter needs its full definition, so the destructor stands here, after the class.
PdfEncryptingDevice::~PdfEncryptingDevice() = default;

// The rewriter takes a piece as a whole or fails, so the caller never has a rest to send again.
qint64 PdfEncryptingDevice::writeData(const char* data, qint64 size) {
    if (!rewriter_->add(data, size)) {
        setErrorString(rewriter_->failure());
        return -1;
    }
    return size;
}

// To be called after the last write. When it returns false, failure() has the reason; the device's
// error string is not set here.
bool PdfEncryptingDevice::finish() {
    return rewriter_->finished();
}

QString PdfEncryptingDevice::failure() const {
    return rewriter_->failure();
}
