#pragma once
// A hand-made enhanced metafile for the tests that need a real, drawable one.
#include <QByteArray>
#include <QtEndian>

namespace emftest {

inline void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A minimal enhanced metafile: header, a solid red brush, a rectangle, EOF.
inline QByteArray rectangleEmf()
{
    QByteArray records;
    put32(records, 39); // EMR_CREATEBRUSHINDIRECT
    put32(records, 24);
    put32(records, 1);          // handle index
    put32(records, 0);          // BS_SOLID
    put32(records, 0x000000FF); // COLORREF red
    put32(records, 0);
    put32(records, 37); // EMR_SELECTOBJECT
    put32(records, 12);
    put32(records, 1);
    put32(records, 43); // EMR_RECTANGLE
    put32(records, 24);
    for (quint32 v : {10u, 10u, 90u, 40u})
        put32(records, v);
    put32(records, 14); // EMR_EOF
    put32(records, 20);
    put32(records, 0);
    put32(records, 16);
    put32(records, 20);

    QByteArray emf;
    put32(emf, 1); // EMR_HEADER
    put32(emf, 88);
    for (quint32 v : {0u, 0u, 99u, 49u}) // bounds in pixels
        put32(emf, v);
    for (quint32 v : {0u, 0u, 2645u, 1322u}) // frame in 0.01 mm
        put32(emf, v);
    put32(emf, 0x464D4520);
    put32(emf, 0x10000);
    put32(emf, quint32(88 + records.size()));
    put32(emf, 5);     // records
    put32(emf, 2);     // handles, reserved
    put32(emf, 0);     // description
    put32(emf, 0);
    put32(emf, 0);     // palette entries
    put32(emf, 1920);  // device pixels
    put32(emf, 1080);
    put32(emf, 508);   // device millimetres
    put32(emf, 286);
    return emf + records;
}

} // namespace emftest
