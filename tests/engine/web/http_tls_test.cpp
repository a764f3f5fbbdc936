// TLS verification against a loopback HTTPS server with a certificate made on the spot: the
// system store does not know it, so the client must refuse it unless told to trust it.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <optional>

#include "engine/core/log.h"
#include "engine/web/http_client.h"
#include "tests/engine/web/test_server.h"

namespace eng {
namespace {

using test::PollUntil;

// Parses the text value in OpenSSL's configuration syntax and appends the extension to the
// certificate. The certificate is passed as both issuer and subject because it signs itself.
// X509_add_ext stores a copy, so the local extension is freed whether or not adding it worked.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
bool MakeSelfSigned(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Offsets are seconds from now: the certificate is valid from an hour ago until an hour ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    // The name pointer belongs to the certificate, so entries change it in place and it must not
    // be freed. The first -1 lets OpenSSL measure the string.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Copies the subject as issuer, so it has to come after the name is filled in.
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the extensions too. X509_sign returns the
    // signature's size, hence the comparison with zero.
    ok = AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
         AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
         X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* c = std::fopen(certPath.c_str(), "wb");
    FILE* k = std::fopen(keyPath.c_str(), "wb");
    // Without a cipher or passphrase the key is written unencrypted, so the server can load it
    // from its path alone. A file that did open is closed below even if the other did not.
    ok = c && k && PEM_write_X509(c, cert) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  // Both free functions accept null, so a failed creation needs no separate path.
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

class HttpTlsTest : public ::testing::Test {
 protected:
  // The order matters: the PEM files must exist before the server's constructor loads them, and
  // the route is added before listening starts.
  void SetUp() override {
    certPath_ = temp_.File("cert.pem");
    ASSERT_TRUE(MakeSelfSigned(certPath_, temp_.File("key.pem")));
    server_ = std::make_unique<httplib::SSLServer>(certPath_.c_str(), temp_.File("key.pem").c_str());
    ASSERT_TRUE(server_->is_valid());
    server_->Get("/secret", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("over tls", "text/plain");
    });
    runner_ = std::make_unique<test::ServerRunner>(*server_);
    ASSERT_TRUE(runner_->Start());
  }

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(runner_->Port()) + "/secret"; }

  std::optional<HttpResponse> FetchNow(const HttpOptions& options) {
    std::optional<HttpResponse> got;
    client_.Get(Url(), options, [&](const HttpResponse& r) { got = r; });
    PollUntil(client_, [&] { return got.has_value(); });
    return got;
  }

  test::TempFolder temp_;
  std::string certPath_;
  std::unique_ptr<httplib::SSLServer> server_;
  // Holds a reference to the server, so it is declared after it and destroyed before it.
  std::unique_ptr<test::ServerRunner> runner_;
  HttpClient client_;  // last, so its kept-alive connection closes before the server stops
};

TEST_F(HttpTlsTest, UnknownCertificateIsRefused) {
  LogCapture log;
  auto r = FetchNow({});
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  // Status 0 and an empty body show that the handshake failed before any HTTP response was
  // accepted.
  EXPECT_EQ(r->status, 0);
  EXPECT_EQ(r->body, "");
  EXPECT_NE(r->error.find("certificate"), std::string::npos) << r->error;
}

TEST_F(HttpTlsTest, TrustedCertificateIsAccepted) {
  HttpOptions options;
  // The self-signed certificate is its own issuer, so the same file serves as the CA bundle.
  options.caBundlePath = certPath_;
  auto r = FetchNow(options);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->body, "over tls");
}

TEST_F(HttpTlsTest, HostNameIsChecked) {
  // The certificate names 127.0.0.1 only; the same server reached as "localhost" must fail.
  LogCapture log;
  HttpOptions options;
  // Trusting the certificate leaves the host name as the only reason to refuse, and the search for
  // "match" in the error confirms it.
  options.caBundlePath = certPath_;
  std::optional<HttpResponse> got;
  client_.Get("https://localhost:" + std::to_string(runner_->Port()) + "/secret", options,
              [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PollUntil(client_, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->body, "");
  EXPECT_NE(got->error.find("match"), std::string::npos) << got->error;
}

}  // namespace
}  // namespace eng
