// Addresses the page links to. The public code host holds the repositories that corpus documents name.
export const CODE_HOST = 'https://github.com';
