// Addresses the generated pages name. The product site appears only in canonical and link-preview data;
// the program itself never asks it for anything.
export const PRODUCT_SITE = 'https://driftwork.lowmarsh.com';
export const SHARE_ALT = 'A helical time axis of commits surrounded by orbiting file trails';
