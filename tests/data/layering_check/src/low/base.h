/*
 * Declares a single function without parameters and includes nothing itself.
 */
#pragma once

int base();
