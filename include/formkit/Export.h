#pragma once

// Marks what libformkit-app.so exports; everything else in it stays hidden.
#define FORMKIT_API __attribute__((visibility("default")))
