// Documents, templates and text blocks: uploads and new versions, documents
// rendered from a template, their details, and the template and text-block
// editors.
import type { ErpDocument, ErpRecord, Template, TextBlock } from '../contract';
import type { ErpCommandAction, ErpFieldDefinition } from '../catalogue/command-actions';
import {
  documentKindLabels,
  optionsOf,
  templatePurposeLabels,
  templateTargetLabels,
  textBlockCategoryLabels,
} from '../catalogue/label-tables';
import type { ErpDialogValues } from '../controller/erp-state';
import { fileOf, flagOf, textOf } from '../dialog/editors/edit-values';
import {
  expectedVersion,
  invalid,
  keyPattern,
  referenceFields,
  referenceInitial,
  referencePayload,
  sends,
  templateFields,
  templatePart,
  trimmed,
} from './shared-rules';

const kindField: ErpFieldDefinition = {
  key: 'kind',
  label: 'Art',
  type: 'select',
  options: optionsOf(documentKindLabels),
};
const titleField: ErpFieldDefinition = { key: 'title', label: 'Titel', type: 'text' };
const archivedField: ErpFieldDefinition = {
  key: 'archived',
  label: 'Archiviert',
  type: 'checkbox',
};

const noReferences = { contact: null, order: null, tender: null, invoice: null };

function filePart(values: ErpDialogValues) {
  const file = fileOf(values, 'file');
  return file === null ? null : { ...file };
}

const templateEditorFields = (update: boolean): readonly ErpFieldDefinition[] => [
  { key: 'target', label: 'Verwendung', type: 'select', options: optionsOf(templateTargetLabels) },
  { key: 'purpose', label: 'Zweck', type: 'select', options: optionsOf(templatePurposeLabels) },
  { key: 'name', label: 'Name', type: 'text' },
  { key: 'subject', label: 'Betreff (nur E-Mail)', type: 'text' },
  {
    key: 'body',
    label: 'Inhalt',
    type: 'textarea',
    hint: 'Felder in doppelten geschweiften Klammern, z. B. {{kontakt.name}}, {{rechnung.nummer}}, {{rechnung.brutto}}, {{termin.beginn}}, {{firma.name}}, {{textbaustein.agb}}',
  },
  ...(update ? [archivedField] : []),
];

function templateInitial(record: ErpRecord | null) {
  const template = record as Template | null;
  if (template === null) {
    return { target: 'document', purpose: 'offer', name: '', subject: '', body: '' };
  }
  return {
    target: template.target,
    purpose: template.purpose,
    name: template.name,
    subject: template.subject ?? '',
    body: template.body,
    archived: template.archived,
  };
}

/** Name and body are required; the subject belongs to mails only; the body goes as typed. */
function templateContent(values: ErpDialogValues) {
  const name = trimmed(values, 'name');
  if (name === null) return invalid('name');
  const body = textOf(values, 'body');
  if (body.trim() === '') return invalid('body');
  const target = textOf(values, 'target');
  return {
    target,
    purpose: textOf(values, 'purpose'),
    name,
    subject: target === 'mail' ? trimmed(values, 'subject') : null,
    body,
  };
}

const textBlockFields = (update: boolean): readonly ErpFieldDefinition[] => [
  {
    key: 'category',
    label: 'Kategorie',
    type: 'select',
    options: optionsOf(textBlockCategoryLabels),
  },
  {
    key: 'key',
    label: 'Schlüssel',
    type: 'text',
    hint: 'Kleinbuchstaben, z. B. agb oder sitzlift',
  },
  titleField,
  { key: 'body', label: 'Text', type: 'textarea' },
  ...(update ? [archivedField] : []),
];

function textBlockInitial(record: ErpRecord | null) {
  const block = record as TextBlock | null;
  if (block === null) return { category: 'general', key: '', title: '', body: '' };
  return {
    category: block.category,
    key: block.key,
    title: block.title,
    body: block.body,
    archived: block.archived,
  };
}

function textBlockContent(values: ErpDialogValues) {
  const key = textOf(values, 'key').trim();
  if (!keyPattern.test(key)) return invalid('key');
  const title = trimmed(values, 'title');
  if (title === null) return invalid('title');
  const body = textOf(values, 'body');
  if (body.trim() === '') return invalid('body');
  return { category: textOf(values, 'category'), key, title, body };
}

export const documentActions: readonly ErpCommandAction[] = [
  {
    id: 'documents.upload',
    label: 'Dokument hochladen',
    permissions: ['documents.write'],
    fields: () => [
      kindField,
      titleField,
      { key: 'file', label: 'Datei (PDF, PNG, JPEG, Text, XML; max. 8 MB)', type: 'file' },
      ...referenceFields,
    ],
    initial: () => ({ kind: 'attachment', title: '', file: null, ...noReferences }),
    build(values) {
      const title = trimmed(values, 'title');
      if (title === null) return invalid('title');
      const file = filePart(values);
      if (file === null) return invalid('file');
      return sends('documents.upload', 'none', {
        kind: textOf(values, 'kind'),
        title,
        ...referencePayload(values),
        ...file,
      });
    },
  },
  {
    id: 'documents.render',
    label: 'Aus Vorlage erzeugen',
    permissions: ['documents.write'],
    fields: () => [
      ...templateFields('Dokumentvorlage', {}),
      kindField,
      titleField,
      ...referenceFields,
    ],
    initial: () => ({
      template: null,
      templateVersion: '',
      kind: 'offer',
      title: '',
      ...noReferences,
    }),
    build(values) {
      const template = templatePart(values);
      if (!template.ok) return template.build;
      const title = trimmed(values, 'title');
      if (title === null) return invalid('title');
      return sends('documents.render', 'none', {
        ...template.value,
        kind: textOf(values, 'kind'),
        title,
        ...referencePayload(values),
      });
    },
  },
  {
    id: 'documents.addVersion',
    label: 'Neue Version',
    permissions: ['documents.write'],
    when: (record) => !(record as ErpDocument).locked,
    fields: () => [{ key: 'file', label: 'Datei', type: 'file' }],
    initial: () => ({ file: null }),
    build(values, record) {
      const file = filePart(values);
      if (file === null) return invalid('file');
      return sends('documents.addVersion', record, {
        ...file,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'documents.update',
    label: 'Angaben ändern',
    permissions: ['documents.write'],
    fields: () => [kindField, titleField, ...referenceFields, archivedField],
    initial(record) {
      const document = record as ErpDocument | null;
      return {
        kind: document?.kind ?? 'attachment',
        title: document?.title ?? '',
        archived: document?.archived ?? false,
        ...referenceInitial(record),
      };
    },
    build(values, record) {
      const title = trimmed(values, 'title');
      if (title === null) return invalid('title');
      return sends('documents.update', record, {
        kind: textOf(values, 'kind'),
        title,
        ...referencePayload(values),
        archived: flagOf(values, 'archived'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'templates.create',
    label: 'Vorlage anlegen',
    permissions: ['settings.write'],
    fields: () => templateEditorFields(false),
    initial: () => templateInitial(null),
    build(values) {
      const content = templateContent(values);
      if ('kind' in content) return content;
      return sends('templates.create', 'none', content);
    },
  },
  {
    id: 'templates.update',
    label: 'Bearbeiten',
    permissions: ['settings.write'],
    fields: () => templateEditorFields(true),
    initial: templateInitial,
    build(values, record) {
      const content = templateContent(values);
      if ('kind' in content) return content;
      return sends('templates.update', record, {
        ...content,
        archived: flagOf(values, 'archived'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'textBlocks.create',
    label: 'Textbaustein anlegen',
    permissions: ['settings.write'],
    fields: () => textBlockFields(false),
    initial: () => textBlockInitial(null),
    build(values) {
      const content = textBlockContent(values);
      if ('kind' in content) return content;
      return sends('textBlocks.create', 'none', content);
    },
  },
  {
    id: 'textBlocks.update',
    label: 'Bearbeiten',
    permissions: ['settings.write'],
    fields: () => textBlockFields(true),
    initial: textBlockInitial,
    build(values, record) {
      const content = textBlockContent(values);
      if ('kind' in content) return content;
      return sends('textBlocks.update', record, {
        ...content,
        archived: flagOf(values, 'archived'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
];
