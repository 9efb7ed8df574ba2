import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

// Feature folders of the page. Foundation knows none of them; a feature knows
// foundation and, only where listed below, the public entry (index.ts) of
// another feature.
const features = ['access', 'workspace', 'erp', 'operations', 'archive', 'updates', 'customers'];

// The one list of cross-feature imports the product needs. Keys import the
// public entries of the listed features; nothing else crosses a feature border.
const allowedFeatureImports = {
  // The workspace places the area screens of the other features.
  workspace: ['erp', 'operations', 'archive', 'updates'],
};

// Files that wire features together: the composition root, start-up and the
// root view. Only these may import any feature's public entry.
const wiringFiles = ['client/main.tsx', 'client/foundation/composition/**'];

const featurePattern = (name) => `(^|/)${name}/`;

const foundationRule = {
  files: ['client/foundation/**/*.{ts,tsx}'],
  ignores: wiringFiles,
  rules: {
    'no-restricted-imports': [
      'error',
      {
        patterns: [
          {
            regex: `(^|/)(${features.join('|')})/`,
            message:
              'Foundation must not depend on feature folders; wire them in foundation/composition.',
          },
        ],
      },
    ],
  },
};

const featureRules = features.map((feature) => {
  const allowed = allowedFeatureImports[feature] ?? [];
  const others = features.filter((f) => f !== feature);
  const forbidden = others.filter((f) => !allowed.includes(f));
  const patterns = [];
  if (forbidden.length > 0) {
    patterns.push({
      regex: `(^|/)(${forbidden.join('|')})/`,
      message: `${feature} must not import another feature; wire features in foundation/composition.`,
    });
  }
  for (const other of allowed) {
    patterns.push({
      regex: `${featurePattern(other)}(?!index(\\.tsx?)?$).+`,
      message: `${feature} may use only the public entry (index.ts) of ${other}.`,
    });
  }
  return {
    files: [`client/${feature}/**/*.{ts,tsx}`],
    rules: { 'no-restricted-imports': ['error', { patterns }] },
  };
});

export default tseslint.config(
  { ignores: ['build/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-explicit-any': 'error',
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      'no-console': ['error', { allow: ['error'] }],
    },
  },
  {
    files: ['e2e/**/*.ts', 'scripts/**/*.ts', '*.config.ts'],
    rules: { 'no-console': 'off' },
  },
  {
    files: ['**/*.js'],
    languageOptions: { globals: { process: 'readonly', console: 'readonly' } },
  },
  foundationRule,
  ...featureRules,
);
