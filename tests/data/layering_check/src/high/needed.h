/*
 * Declares a single function without parameters for the headers that include it.
 */
#pragma once

int needed();
