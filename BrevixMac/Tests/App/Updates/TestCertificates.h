// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// A certificate authority of the tests' own and a server it vouches for, at 127.0.0.1 and valid for a
/// century. The authority's key is gone; the server's key protects nothing but a loopback connection.
namespace TestCertificates {

inline constexpr char authority[] = R"(-----BEGIN CERTIFICATE-----
MIIBmDCCAT+gAwIBAgIUB+YLOWGRo3iafqrHzjAmT3jkvd4wCgYIKoZIzj0EAwIw
GTEXMBUGA1UEAwwOVGVzdCBBdXRob3JpdHkwIBcNMjYxMTIxMDYwNzQ3WhgPMjEy
NjEwMjgwNjA3NDdaMBkxFzAVBgNVBAMMDlRlc3QgQXV0aG9yaXR5MFkwEwYHKoZI
zj0CAQYIKoZIzj0DAQcDQgAEHifQBiRL9CS01DYSPXV4bPj4rAXUXAchh/btar4L
LIN+tFj1wNwSPptoMC+0DmTdA5pWiCPT8M5q+FvcnA9ri6NjMGEwHQYDVR0OBBYE
FOhhqR2/NHcmgukjkP0BfpJthrbJMB8GA1UdIwQYMBaAFOhhqR2/NHcmgukjkP0B
fpJthrbJMA8GA1UdEwEB/wQFMAMBAf8wDgYDVR0PAQH/BAQDAgIEMAoGCCqGSM49
BAMCA0cAMEQCIFD4bJN9FsKFFiYOwVLJbIvOlUyE07hZaeJ/c6re9BJJAiB9ijCf
cwCgF6Y6IzpdaYXnSscNv1QSj+Lsa4L7c5jbBg==
-----END CERTIFICATE-----
)";

inline constexpr char server[] = R"(-----BEGIN CERTIFICATE-----
MIIBpTCCAUqgAwIBAgIUVGZk8b0eyw60GFNxXwb3oZ6cu1wwCgYIKoZIzj0EAwIw
GTEXMBUGA1UEAwwOVGVzdCBBdXRob3JpdHkwIBcNMjYxMTIxMDYwNzQ4WhgPMjEy
NjEwMjgwNjA3NDhaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEG
CCqGSM49AwEHA0IABBYDjuTxlCNfSAl/+D44fY9BA8ZOy4h+rAeFddVRHOVOVSBz
hH/fIKyPcfMHT8tbQBqLV5Ao1sQazA5WdlOscuOjczBxMA8GA1UdEQQIMAaHBH8A
AAEwCQYDVR0TBAIwADATBgNVHSUEDDAKBggrBgEFBQcDATAdBgNVHQ4EFgQUd/jx
JbovOZIrHiZcM+tn3HDZVwMwHwYDVR0jBBgwFoAU6GGpHb80dyaC6SOQ/QF+km2G
tskwCgYIKoZIzj0EAwIDSQAwRgIhALwqLK7qCO+GoOgrg3uDAhqBfYBa4lLJQPC7
PME0ESYgAiEA2NkzofF7A4iywYlX3hDUt/lyYEynIrMdwY4f2ynTUR4=
-----END CERTIFICATE-----
)";

inline constexpr char serverKey[] = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEII5xDnLbpm0X2IPNCJeNHVfCq8gtuqR8YGYzNchxVWB4oAoGCCqGSM49
AwEHoUQDQgAEFgOO5PGUI19ICX/4Pjh9j0EDxk7LiH6sB4V11VEc5U5VIHOEf98g
rI9x8wdPy1tAGotXkCjWxBrMDlZ2U6xy4w==
-----END EC PRIVATE KEY-----
)";

} // namespace TestCertificates
